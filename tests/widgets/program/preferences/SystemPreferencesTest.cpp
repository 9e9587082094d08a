/*
 * Exercises the system preferences dialog: its pages and texts, the help section F1 opens, and
 * what OK, Cancel, Esc and closing the window leave in the global settings. The fixture resets
 * AppSystemSettings and MessageSounds, sends the form ini file into a temporary data folder,
 * installs its own nexus and data system as globals, opens the application database and retimes
 * the system timer. Each test opens the dialog through show with a callback that works the
 * controls and then closes it. Afterwards it checks AppSystemSettings, MessageSounds, the bytes
 * WriteSystemIni produces, the SQLite busy_timeout of the application connection, and the system
 * timer.
 */
#include "framework/core/SystemSettings.h"
#include "framework/core/Translation.h"
#include "framework/db/DataNexus.h"
#include "framework/widgets/base/FormGlobals.h"
#include "framework/widgets/program/TdlgSystemPreferences.h"
#include "framework/widgets/services/TDataSystem.h"
#include "tests/support/OpenDialog.h"
#include "tests/support/RecordingHelpBrowser.h"
#include "tests/support/RecordingMessageBoxes.h"
#include "tests/support/RecordingSoundPlayer.h"
#include "tests/support/ScreenshotFolder.h"
#include "tests/support/TempDataDir.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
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
#include <vector>

namespace qv::test {

namespace {

class SystemPreferences : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The globals outlive each test, so they are reset first and ApplicationType is set to 0
        // before the database is opened. retimeSystemTimer runs last so the timer matches the
        // fresh CheckForUpdatesInterval before any test reads its interval.
        AppSystemSettings = TAppSystemSettings();
        AppSystemSettings.ApplicationType = 0;
        MessageSounds = TMessageSounds();
        FormIniFileName = folder.path(QStringLiteral("QV3Form.ini"));
        DataNexus = &nexus;
        ASSERT_TRUE(ConnectDatabase(nexus.dbApp, QStringLiteral("QV3"), true));
        ASSERT_TRUE(OpenAppDatabase(nexus.dbApp));
        DataSystem = &dataSystem;
        dataSystem.retimeSystemTimer();
    }
    void TearDown() override
    {
        // The globals are cleared so no later test reaches this fixture's data system or nexus,
        // both destroyed with the fixture; AppSystemSettings is left for the next SetUp to reset.
        DataSystem = nullptr;
        DataNexus = nullptr;
        FormIniFileName.clear();
        MessageSounds = TMessageSounds();
    }

    static void show(const std::function<void(TdlgSystemPreferences &)> &use)
    {
        // Every callback in this file closes the dialog, by a button, by Esc or by close().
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
        // Writes the current AppSystemSettings with WriteSystemIni and returns the file's bytes.
        // Two snapshots are equal only if no setting changed in its written form.
        EXPECT_TRUE(WriteSystemIni());
        return folder.read(QString::fromLatin1(SystemIniFileName));
    }

    int sessionTimeout() const
    {
        // Reads SQLite's busy_timeout of the application connection, in milliseconds. The tests
        // expect it to follow QueryTimeout: 300 after ApplyQueryTimeout, 4321 after OK.
        QSqlQuery query(nexus.dbApp.connection());
        EXPECT_TRUE(query.exec(QStringLiteral("PRAGMA busy_timeout")) && query.next());
        return query.value(0).toInt();
    }

    // The four sound lists, in the order of the page.
    static QList<QComboBox *> soundLists(TdlgSystemPreferences &dialog)
    {
        // The order matches the ErrorSoundFile, InformationSoundFile, WarningSoundFile and
        // ConfirmationSoundFile checks, so the n-th list is given chosen/n.wav.
        return {child<QComboBox>(dialog, "edErrorMsgSound"),
                child<QComboBox>(dialog, "edInfoMsgSound"),
                child<QComboBox>(dialog, "edWarnMsgSound"),
                child<QComboBox>(dialog, "edConfirmMsgSound")};
    }

    // Changes every control of every page away from what it shows.
    static void changeEverything(TdlgSystemPreferences &dialog)
    {
        // Toggling rather than setting makes each box differ from what the dialog opened with,
        // whatever the settings were.
        child<QCheckBox>(dialog, "edPlaySound")->toggle();
        int n = 0;
        for (QComboBox *sound : soundLists(dialog))
            sound->setCurrentText(QStringLiteral("chosen/%1.wav").arg(++n));
        child<QSpinBox>(dialog, "edQueryTimeout")->setValue(4321);
        child<QSpinBox>(dialog, "edKeyDelay")->setValue(55);
        // 0 switches the update check off; the OK test reads it back as a stopped timer.
        child<QSpinBox>(dialog, "edCheckInterval")->setValue(0);
        for (const char *box :
             {"cxCheckBox1", "edHeaderAutoHeight", "edAutoDropDown", "edGridDropDown",
              "edAppGridFilterCaseInsensitive", "edCheckUpdates"})
            child<QCheckBox>(dialog, box)->toggle();
        child<QRadioButton>(dialog, "edEmailMapi")->setChecked(true);
        child<QRadioButton>(dialog, "edConnectionHttps")->setChecked(true);
        // The spaces around the server name are expected to be trimmed: OK stores
        // mail.example.com.
        child<QLineEdit>(dialog, "edSmtpServer")->setText(QStringLiteral(" mail.example.com "));
        child<QSpinBox>(dialog, "edSmtpPort")->setValue(587);
        child<QLineEdit>(dialog, "edSmtpUser")->setText(QStringLiteral("shop"));
        child<QLineEdit>(dialog, "edSenderAddress")->setText(QStringLiteral("shop@example.com"));
    }

    // Declared before player so the player's sounds path and, in SetUp, the form ini path can
    // point into it.
    TempDataDir folder;
    // Records a play request for each sound under folder/sounds; tests read and clear its calls
    // list.
    RecordingSoundPlayer player{folder.path(QStringLiteral("sounds"))};
    RecordingMessageBoxes boxes;
    TDataNexus nexus;
    TDataSystem dataSystem;
};

TEST_F(SystemPreferences, ShowsItsPagesAndSaysWhatEachChoiceDoes)
{
    show([](TdlgSystemPreferences &dialog) {
        EXPECT_EQ(dialog.windowTitle(), "System Preferences");
        auto *pages = child<QTabWidget>(dialog, "pagMain");
        ASSERT_EQ(pages->count(), 3);
        EXPECT_EQ(pages->tabText(0), "General");
        EXPECT_EQ(pages->tabText(1), "Email and Update");
        EXPECT_EQ(pages->tabText(2), "Sound");
        EXPECT_EQ(pages->currentIndex(), 0);
        EXPECT_EQ(child<QGroupBox>(dialog, "grpSoundSettings")->title(), "Sound Settings");
        EXPECT_EQ(child<QCheckBox>(dialog, "edPlaySound")->text(),
                  "Play sound on error, info, warning and confirmation messages");
        QStringList sounds;
        for (const char *name :
             {"lbErrorMsgSound", "lbInfoMsgSound", "lbWarnMsgSound", "lbConfirmMsgSound"})
            sounds << child<QLabel>(dialog, name)->text();
        EXPECT_EQ(
            sounds,
            QStringList({"Error Message Dialog Sound", "Information Message Dialog Sound",
                         "Warning Message Dialog Sound", "Confirmation Message Dialog Sound"}));
        EXPECT_EQ(child<QPushButton>(dialog, "edTest4")->text(), "Test");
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
        EXPECT_EQ(connections,
                  QStringList({"Detect: HTTP, or HTTPS when only it answers", "HTTP", "HTTPS"}));
        child<QPushButton>(dialog, "btnCancel")->click();
    });
}

// F1 opens the guide at the section of the page the focused control is on.
TEST_F(SystemPreferences, F1OpensTheSectionOfTheFocusedControlsPage)
{
    RecordingHelpBrowser browser;
    show([&](TdlgSystemPreferences &dialog) {
        // The dialog must be the active window for the key click to reach the focused control.
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        auto *pages = child<QTabWidget>(dialog, "pagMain");
        const std::pair<const char *, const char *> cases[] = {
            {"cxCheckBox1", "system-preferences.html#general"},
            {"edCheckUpdates", "system-preferences.html#email-and-update"},
            {"edPlaySound", "system-preferences.html#sound"},
        };
        for (const auto &[control, section] : cases) {
            auto *focused = child<QWidget>(dialog, control);
            // A control on a hidden page cannot take focus, so the page holding it is made current
            // first.
            for (int page = 0; page < pages->count(); ++page)
                if (pages->widget(page)->isAncestorOf(focused))
                    pages->setCurrentIndex(page);
            focused->setFocus();
            QTest::keyClick(focused, Qt::Key_F1);
            // One control from each of the three pages: the section follows the current page.
            EXPECT_EQ(browser.lastPage(), section) << control;
        }
        child<QPushButton>(dialog, "btnCancel")->click();
    });
}

TEST_F(SystemPreferences, OkWithoutChangesStoresNothingNew)
{
    struct Case {
        const char *what;
        std::function<void(TAppSystemSettings &)> set;
    };
    // Each case fills AppSystemSettings, snapshots the written file, then opens the dialog and
    // presses OK untouched. Equal bytes show the dialog wrote back the values it was given,
    // including ones outside what its controls offer.
    const Case cases[] = {
        {"the defaults", [](TAppSystemSettings &) {}},
        {"values no choice stands for",
         [](TAppSystemSettings &s) {
             // No radio button stands for 9 or -4, yet OK without changes must keep them.
             s.EmailSentType = 9;
             s.UpdateURLConnectionType = -4;
         }},
        {"extreme numbers",
         [](TAppSystemSettings &s) {
             // The int extremes must pass through the spin boxes unchanged when nobody edits them.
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
        // Each case starts from the defaults so the previous case's values do not carry over.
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
    // Applied once, so busy_timeout starts at 300 and any dialog that applied 4321 on leaving
    // would show.
    ApplyQueryTimeout();
    const QByteArray before = settingsFile();
    const int timer = dataSystem.SystemTimer.interval();
    // Three ways of leaving without OK, each after changeEverything has altered every control.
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
        // Still true, as after the fixture's reset, although changeEverything toggled the box.
        EXPECT_TRUE(MessageSounds.PlayMessageSound);
        EXPECT_EQ(MessageSounds.ConfirmationSoundFile, TMessageSounds().ConfirmationSoundFile);
        EXPECT_EQ(sessionTimeout(), 300);
        // The timer keeps running with its earlier period although the dialog's interval was set
        // to 0.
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
    // The new QueryTimeout already reaches the open application connection as busy_timeout.
    EXPECT_EQ(sessionTimeout(), 4321);
    EXPECT_FALSE(MessageSounds.PlayMessageSound);
    EXPECT_EQ(MessageSounds.ErrorSoundFile, "chosen/1.wav");
    EXPECT_EQ(MessageSounds.InformationSoundFile, "chosen/2.wav");
    EXPECT_EQ(MessageSounds.WarningSoundFile, "chosen/3.wav");
    EXPECT_EQ(MessageSounds.ConfirmationSoundFile, "chosen/4.wav");
    EXPECT_TRUE(player.calls.isEmpty()) << "nothing sounds without a Test";
}

TEST_F(SystemPreferences, TheSoundListsHoldTheSoundFilesOfTheFolderAndItsSubfolders)
{
    // notes.txt is the only file that is not a sound, and bell.oga sits two folders deep.
    for (const char *file : {"sounds/theme/stereo/bell.oga", "sounds/alarm.wav",
                             "sounds/theme/notes.txt", "sounds/theme/chime.ogg", "sounds/Z.flac"}) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(folder.path(file)).path()));
        folder.write(file, "RIFF");
    }
    // A name of no file in the folder, to show it is kept rather than dropped.
    MessageSounds.WarningSoundFile = QStringLiteral("gone.wav");
    show([](TdlgSystemPreferences &dialog) {
        for (QComboBox *sound : soundLists(dialog)) {
            QStringList items;
            for (int i = 0; i < sound->count(); ++i) items << sound->itemText(i);
            // Entries are paths relative to sounds, with Z.flac sorted before alarm.wav and
            // notes.txt left out; each of the four lists holds the same entries.
            EXPECT_EQ(items, QStringList({"Z.flac", "alarm.wav", "theme/chime.ogg",
                                          "theme/stereo/bell.oga"}))
                << sound->objectName().toStdString();
        }
        EXPECT_EQ(child<QComboBox>(dialog, "edWarnMsgSound")->currentText(), "gone.wav")
            << "a name of no listed file still shows";
        EXPECT_EQ(child<QComboBox>(dialog, "edErrorMsgSound")->currentText(),
                  TMessageSounds().ErrorSoundFile);
        child<QPushButton>(dialog, "btnOk")->click();
    });
    EXPECT_EQ(MessageSounds.WarningSoundFile, "gone.wav");

    // With the folder gone the lists are empty, yet the stored name still shows as current text.
    QDir(folder.path("sounds")).removeRecursively();
    show([](TdlgSystemPreferences &dialog) {
        EXPECT_EQ(child<QComboBox>(dialog, "edInfoMsgSound")->count(), 0) << "no sound folder";
        EXPECT_EQ(child<QComboBox>(dialog, "edWarnMsgSound")->currentText(), "gone.wav");
        child<QPushButton>(dialog, "btnCancel")->click();
    });
}

TEST_F(SystemPreferences, EachTestButtonPlaysWhatItsListShowsOnce)
{
    ASSERT_TRUE(QDir().mkpath(folder.path("sounds/theme")));
    folder.write("sounds/theme/bell.oga", "OggS");
    folder.write("sounds/alarm.wav", "RIFF");
    const QString sounds = folder.path("sounds");
    show([&sounds, this](TdlgSystemPreferences &dialog) {
        struct Case {
            const char *list;
            const char *test;
            const char *name;
            QStringList played;
        };
        // Each Test button plays, once, the file its own list names, as the sounds path joined
        // with that relative name. A missing file, an empty name and a folder give no call.
        const Case cases[] = {
            {"edErrorMsgSound",
             "edTest1",
             "theme/bell.oga",
             {"play " + sounds + "/theme/bell.oga"}},
            {"edInfoMsgSound", "edTest2", "alarm.wav", {"play " + sounds + "/alarm.wav"}},
            {"edWarnMsgSound", "edTest3", "typed.wav", {}},  // no such file: silence
            {"edConfirmMsgSound", "edTest4", "", {}},
            {"edConfirmMsgSound", "edTest4", "theme", {}},  // a folder is no sound
        };
        for (const Case &c : cases) {
            SCOPED_TRACE(c.test);
            // Cleared per case so each comparison sees only that click's calls.
            player.calls.clear();
            child<QComboBox>(dialog, c.list)->setCurrentText(c.name);
            child<QPushButton>(dialog, c.test)->click();
            EXPECT_EQ(player.calls, c.played);
        }
        child<QPushButton>(dialog, "btnCancel")->click();
    });
    EXPECT_TRUE(boxes.boxes.empty()) << "a sound that cannot play says nothing";
    EXPECT_EQ(MessageSounds.InformationSoundFile, TMessageSounds().InformationSoundFile)
        << "a Test chooses nothing";
}

TEST_F(SystemPreferences, TheIntervalSwitchesTheTimerOffAtZeroAndRestartsItWithTheNewPeriod)
{
    struct Case {
        int entered;
        int stored;
        bool running;
        int period;
    };
    // Entered minutes go through the spin box, so -5 is stored as 0 and MaxCheckForUpdatesInterval
    // + 1 as the maximum. The running timer's period is minutes times 60000: 15 gives 900000 ms.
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
        // A stopped timer's interval is not compared.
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
    // Here the setting is written directly, without the spin box. 30 minutes gives 1800000 ms,
    // zero and negative values down to INT_MIN stop the timer, and INT_MAX, which times 60000
    // cannot fit in an int, runs at the capped maximum.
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
    // Loads the catalogues from the build's locale folder; Language 2 then gives the French texts
    // checked below.
    RegisterTextDomains(QStringLiteral(QV_LOCALE_DIR));
    AppSystemSettings.Language = 2;
    show([](TdlgSystemPreferences &dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Préférences du système");
        EXPECT_EQ(child<QTabWidget>(dialog, "pagMain")->tabText(1), "Courriel et mise à jour");
        EXPECT_EQ(child<QTabWidget>(dialog, "pagMain")->tabText(2), "Son");
        EXPECT_EQ(child<QLabel>(dialog, "lbConfirmMsgSound")->text(),
                  "Son des messages de confirmation");
        EXPECT_EQ(child<QPushButton>(dialog, "edTest1")->text(), "Essayer");
        EXPECT_EQ(child<QRadioButton>(dialog, "edConnectionProbe")->text(),
                  "Détecter\u00a0: HTTP, ou HTTPS lorsque lui seul répond");
        EXPECT_EQ(child<QPushButton>(dialog, "btnCancel")->text(), "Annuler");
        child<QPushButton>(dialog, "btnCancel")->click();
    });
    // Switches back to English so later tests in the run see the English texts.
    SetTextLanguage(QStringLiteral("en"));
}

TEST_F(SystemPreferences, Screenshot)
{
    ScreenshotFolder pictures;
    // Five sound files so the sound lists have entries in the picture.
    ASSERT_TRUE(QDir().mkpath(folder.path("sounds/freedesktop/stereo")));
    for (const char *file : {"dialog-error.oga", "dialog-information.oga", "dialog-warning.oga",
                             "message.oga", "bell.oga"})
        folder.write(QStringLiteral("sounds/freedesktop/stereo/") + file, "OggS");
    AppSystemSettings.EmailSentType = 2;
    show([&pictures](TdlgSystemPreferences &dialog) {
        auto *pages = child<QTabWidget>(dialog, "pagMain");
        std::vector<QPixmap> shots;
        for (int page = 0; page < pages->count(); ++page) {
            pages->setCurrentIndex(page);
            // Lets the page switch be laid out and painted before grab.
            QCoreApplication::processEvents();
            shots.push_back(dialog.grab());
        }
        // Every page side by side in one picture.
        int width = 0;
        int height = 0;
        // The width is the sum of the page widths and the height the tallest page: pages 500, 520
        // and 480 pixels wide give 1500.
        for (const QPixmap &shot : shots) {
            width += shot.width();
            height = std::max(height, shot.height());
        }
        QPixmap all(width, height);
        // White fills whatever a shorter page leaves below it.
        all.fill(Qt::white);
        {
            // The painter lives in its own block, so it has ended before the picture is saved.
            QPainter painter(&all);
            int left = 0;
            for (const QPixmap &shot : shots) {
                painter.drawPixmap(left, 0, shot);
                left += shot.width();
            }
        }
        EXPECT_TRUE(all.save(pictures.path(QStringLiteral("system-preferences.png"))));
        child<QPushButton>(dialog, "btnCancel")->click();
    });
}

}  // namespace

}  // namespace qv::test
