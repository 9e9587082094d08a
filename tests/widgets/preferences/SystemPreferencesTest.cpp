#include "framework/core/SystemSettings.h"
#include "framework/core/Translation.h"
#include "framework/db/DataNexus.h"
#include "framework/widgets/DataSystem.h"
#include "framework/widgets/FormGlobals.h"
#include "framework/widgets/TdlgSystemPreferences.h"
#include "tests/support/OpenDialog.h"
#include "tests/support/RecordingMessageBoxes.h"
#include "tests/support/ScreenshotFolder.h"
#include "tests/support/TempDataDir.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <limits>

namespace qv::test {

namespace {

class SystemPreferences : public ::testing::Test {
protected:
    void SetUp() override
    {
        AppSystemSettings = TAppSystemSettings();
        AppSystemSettings.ApplicationType = 0;
        FormIniFileName = folder.path(QStringLiteral("QV3Form.ini"));
        DataNexus = &nexus;
        ASSERT_TRUE(ConnectDatabase(nexus.dbApp, QStringLiteral("QV3"), true));
        ASSERT_TRUE(OpenAppDatabase(nexus.dbApp));
        DataSystem = &dataSystem;
        dataSystem.retimeSystemTimer();
    }
    void TearDown() override
    {
        DataSystem = nullptr;
        DataNexus = nullptr;
        FormIniFileName.clear();
    }

    static void show(const std::function<void(TdlgSystemPreferences &)> &use)
    {
        WithOpenDialog<TdlgSystemPreferences>(ShowSystemPreferences, use);
    }

    template <typename Widget>
    static Widget *child(QWidget &dialog, const char *name)
    {
        return NamedChild<Widget>(dialog, name);
    }

    // Every setting as AppSystem.ini would hold it.
    QByteArray settingsFile() const
    {
        EXPECT_TRUE(WriteSystemIni());
        return folder.read(QString::fromLatin1(SystemIniFileName));
    }

    int sessionTimeout() const
    {
        QSqlQuery query(nexus.dbApp.connection());
        EXPECT_TRUE(query.exec(QStringLiteral("PRAGMA busy_timeout")) && query.next());
        return query.value(0).toInt();
    }

    // Changes every control of both pages away from what it shows.
    static void changeEverything(TdlgSystemPreferences &dialog)
    {
        child<QSpinBox>(dialog, "edQueryTimeout")->setValue(4321);
        child<QSpinBox>(dialog, "edKeyDelay")->setValue(55);
        child<QSpinBox>(dialog, "edCheckInterval")->setValue(0);
        for (const char *box : {"cxCheckBox1", "edHeaderAutoHeight", "edAutoDropDown",
                                "edGridDropDown", "edAppGridFilterCaseInsensitive",
                                "edCheckUpdates"})
            child<QCheckBox>(dialog, box)->toggle();
        child<QRadioButton>(dialog, "edEmailMapi")->setChecked(true);
        child<QRadioButton>(dialog, "edConnectionHttps")->setChecked(true);
        child<QLineEdit>(dialog, "edSmtpServer")->setText(QStringLiteral(" mail.example.com "));
        child<QSpinBox>(dialog, "edSmtpPort")->setValue(587);
        child<QLineEdit>(dialog, "edSmtpUser")->setText(QStringLiteral("shop"));
        child<QLineEdit>(dialog, "edSenderAddress")->setText(QStringLiteral("shop@example.com"));
    }

    TempDataDir folder;
    RecordingMessageBoxes boxes;
    TDataNexus nexus;
    TDataSystem dataSystem;
};

TEST_F(SystemPreferences, ShowsItsPagesAndSaysWhatEachChoiceDoes)
{
    show([](TdlgSystemPreferences &dialog) {
        EXPECT_EQ(dialog.windowTitle(), "System Preferences");
        auto *pages = child<QTabWidget>(dialog, "pagMain");
        ASSERT_EQ(pages->count(), 2);
        EXPECT_EQ(pages->tabText(0), "General");
        EXPECT_EQ(pages->tabText(1), "Email and Update");
        EXPECT_EQ(pages->currentIndex(), 0);
        QStringList routes;
        for (const char *name : {"edEmailNone", "edEmailOutlook", "edEmailDefault", "edEmailMapi"})
            routes << child<QRadioButton>(dialog, name)->text();
        EXPECT_EQ(routes, QStringList({"No Email software",
                                       "Outlook (not on Linux: the default email software is used)",
                                       "Use default email software",
                                       "MAPI (not on Linux: the default email software is used, "
                                       "without HTML)"}));
        QStringList connections;
        for (const char *name : {"edConnectionProbe", "edConnectionHttp", "edConnectionHttps"})
            connections << child<QRadioButton>(dialog, name)->text();
        EXPECT_EQ(connections, QStringList({"Detect: HTTP, or HTTPS when only it answers", "HTTP",
                                            "HTTPS"}));
        child<QPushButton>(dialog, "btnCancel")->click();
    });
}

TEST_F(SystemPreferences, OkWithoutChangesStoresNothingNew)
{
    struct Case {
        const char *what;
        std::function<void(TAppSystemSettings &)> set;
    };
    const Case cases[] = {
        {"the defaults", [](TAppSystemSettings &) {}},
        {"values no choice stands for",
         [](TAppSystemSettings &s) {
             s.EmailSentType = 9;
             s.UpdateURLConnectionType = -4;
         }},
        {"extreme numbers",
         [](TAppSystemSettings &s) {
             s.QueryTimeout = std::numeric_limits<int>::min();
             s.SearchKeyDelay = std::numeric_limits<int>::max();
             s.CheckForUpdatesInterval = MaxCheckForUpdatesInterval;
         }},
        {"every switch turned",
         [](TAppSystemSettings &s) {
             s.RememberRecentTabs = s.GridHeaderAutoHeight = s.FieldImmediateDropdown = true;
             s.GridImmediateDropdown = s.GridFilterCaseInsensitive = true;
             s.CheckForUpdates = false;
             s.EmailSentType = 3;
             s.UpdateURLConnectionType = 2;
         }},
        {"a mail server",
         [](TAppSystemSettings &s) {
             s.SmtpServer = QStringLiteral("mail.example.com");
             s.SmtpPort = 465;
             s.SmtpUser = QStringLiteral("shop");
             s.SenderAddress = QStringLiteral("shop@example.com");
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        AppSystemSettings = TAppSystemSettings();
        AppSystemSettings.ApplicationType = 0;
        c.set(AppSystemSettings);
        const QByteArray before = settingsFile();
        show([](TdlgSystemPreferences &dialog) { child<QPushButton>(dialog, "btnOk")->click(); });
        EXPECT_EQ(settingsFile(), before);
    }
}

TEST_F(SystemPreferences, CancelLeavesSettingsTimeoutAndTimerAsTheyWere)
{
    AppSystemSettings.QueryTimeout = 300;
    ApplyQueryTimeout();
    const QByteArray before = settingsFile();
    const int timer = dataSystem.SystemTimer.interval();
    const std::pair<const char *, std::function<void(TdlgSystemPreferences &)>> closes[] = {
        {"Cancel", [](TdlgSystemPreferences &d) { child<QPushButton>(d, "btnCancel")->click(); }},
        {"Esc", [](TdlgSystemPreferences &d) { QTest::keyClick(&d, Qt::Key_Escape); }},
        {"window closed", [](TdlgSystemPreferences &d) { d.close(); }},
    };
    for (const auto &[how, close] : closes) {
        SCOPED_TRACE(how);
        show([&close](TdlgSystemPreferences &dialog) {
            changeEverything(dialog);
            close(dialog);
        });
        EXPECT_EQ(settingsFile(), before);
        EXPECT_EQ(sessionTimeout(), 300);
        EXPECT_TRUE(dataSystem.SystemTimer.isActive());
        EXPECT_EQ(dataSystem.SystemTimer.interval(), timer);
    }
}

TEST_F(SystemPreferences, OkStoresEveryControlAndAppliesTheTimeoutAtOnce)
{
    show([](TdlgSystemPreferences &dialog) {
        changeEverything(dialog);
        child<QPushButton>(dialog, "btnOk")->click();
    });
    const TAppSystemSettings &s = AppSystemSettings;
    EXPECT_EQ(s.QueryTimeout, 4321);
    EXPECT_EQ(s.SearchKeyDelay, 55);
    EXPECT_EQ(s.CheckForUpdatesInterval, 0);
    EXPECT_TRUE(s.RememberRecentTabs && s.GridHeaderAutoHeight && s.FieldImmediateDropdown &&
                s.GridImmediateDropdown && s.GridFilterCaseInsensitive);
    EXPECT_FALSE(s.CheckForUpdates);
    EXPECT_EQ(s.EmailSentType, 3) << "MAPI";
    EXPECT_EQ(s.UpdateURLConnectionType, 2) << "HTTPS";
    EXPECT_EQ(s.SmtpServer, "mail.example.com");
    EXPECT_EQ(s.SmtpPort, 587);
    EXPECT_EQ(s.SmtpUser, "shop");
    EXPECT_EQ(s.SenderAddress, "shop@example.com");
    EXPECT_EQ(sessionTimeout(), 4321);
}

TEST_F(SystemPreferences, TheIntervalSwitchesTheTimerOffAtZeroAndRestartsItWithTheNewPeriod)
{
    struct Case {
        int entered;
        int stored;
        bool running;
        int period;
    };
    const Case cases[] = {
        {0, 0, false, 0},
        {15, 15, true, 15 * 60000},
        {-5, 0, false, 0},  // the editor holds no negative interval
        {MaxCheckForUpdatesInterval + 1, MaxCheckForUpdatesInterval, true,
         MaxCheckForUpdatesInterval * 60000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.entered);
        show([&c](TdlgSystemPreferences &dialog) {
            auto *interval = child<QSpinBox>(dialog, "edCheckInterval");
            interval->setValue(c.entered);
            child<QPushButton>(dialog, "btnOk")->click();
        });
        EXPECT_EQ(AppSystemSettings.CheckForUpdatesInterval, c.stored);
        EXPECT_EQ(dataSystem.SystemTimer.isActive(), c.running);
        if (c.running) {
            EXPECT_EQ(dataSystem.SystemTimer.interval(), c.period);
        }
    }
}

TEST_F(SystemPreferences, TheTimerStaysOffForNoIntervalAndWithinWhatItCanCount)
{
    struct Case {
        int minutes;
        bool running;
        int period;
    };
    const Case cases[] = {
        {30, true, 1800000},
        {0, false, 0},
        {-1, false, 0},
        {std::numeric_limits<int>::min(), false, 0},
        {std::numeric_limits<int>::max(), true, MaxCheckForUpdatesInterval * 60000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.minutes);
        AppSystemSettings.CheckForUpdatesInterval = c.minutes;
        dataSystem.retimeSystemTimer();
        EXPECT_EQ(dataSystem.SystemTimer.isActive(), c.running);
        if (c.running) {
            EXPECT_EQ(dataSystem.SystemTimer.interval(), c.period);
        }
    }
}

TEST_F(SystemPreferences, SpeaksFrench)
{
    RegisterTextDomains(QStringLiteral(QV_LOCALE_DIR));
    AppSystemSettings.Language = 2;
    show([](TdlgSystemPreferences &dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Préférences du système");
        EXPECT_EQ(child<QTabWidget>(dialog, "pagMain")->tabText(1), "Courriel et mise à jour");
        EXPECT_EQ(child<QRadioButton>(dialog, "edConnectionProbe")->text(),
                  "Détecter : HTTP, ou HTTPS lorsque lui seul répond");
        EXPECT_EQ(child<QPushButton>(dialog, "btnCancel")->text(), "Annuler");
        child<QPushButton>(dialog, "btnCancel")->click();
    });
    SetTextLanguage(QStringLiteral("en"));
}

TEST_F(SystemPreferences, Screenshot)
{
    ScreenshotFolder pictures;
    AppSystemSettings.EmailSentType = 2;
    show([&pictures](TdlgSystemPreferences &dialog) {
        auto *pages = child<QTabWidget>(dialog, "pagMain");
        QPixmap general = dialog.grab();
        pages->setCurrentIndex(1);
        QCoreApplication::processEvents();
        QPixmap update = dialog.grab();
        // Both pages side by side in one picture.
        QPixmap both(general.width() + update.width(), std::max(general.height(), update.height()));
        both.fill(Qt::white);
        {
            QPainter painter(&both);
            painter.drawPixmap(0, 0, general);
            painter.drawPixmap(general.width(), 0, update);
        }
        EXPECT_TRUE(both.save(pictures.path(QStringLiteral("system-preferences.png"))));
        child<QPushButton>(dialog, "btnCancel")->click();
    });
}

}  // namespace

}  // namespace qv::test
