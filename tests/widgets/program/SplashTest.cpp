#include "tests/widgets/WindowTest.h"

#include "framework/core/Version.h"
#include "framework/db/Field.h"
#include "framework/db/MemTable.h"
#include "framework/report/TextMeasure.h"
#include "framework/widgets/base/Scaling.h"
#include "framework/widgets/controls/TStatusBar.h"
#include "framework/widgets/program/TdlgAbout.h"
#include "framework/widgets/program/TfrmSplash.h"
#include "tests/support/ScreenshotFolder.h"

#include <QComboBox>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>
#include <map>

namespace qv::test {

namespace {

class Splash : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        VersionText = QStringLiteral("3.02");
        BuildText = QStringLiteral(".04");
    }
    void TearDown() override
    {
        FreeSplash();
        WindowTest::TearDown();
    }

    static QLabel *label(const QWidget *window, const char *name)
    {
        return window->findChild<QLabel *>(QString::fromLatin1(name));
    }
    static int points(const QWidget *window, const char *name)
    {
        return label(window, name)->font().pointSize();
    }

    // Answers the login that opens next with a key, once it is shown modally.
    static void pressInLogin(Qt::Key key, std::function<void(QWidget &)> whileOpen = {})
    {
        auto *poll = new QTimer;
        poll->setInterval(5);
        QObject::connect(poll, &QTimer::timeout, poll, [poll, key, whileOpen] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            poll->stop();
            poll->deleteLater();
            EXPECT_EQ(modal, frmSplash);
            if (whileOpen)
                whileOpen(*modal);
            QWidget *focus = QApplication::focusWidget();
            QTest::keyClick(focus && modal->isAncestorOf(focus) ? focus : modal, key);
        });
        poll->start();
    }
};

// The band is 530 design pixels wide from 64 down, 48 high; the name takes the largest size that
// fits nine tenths of it and is centred in it.
void ExpectFittedName(const QLabel &name)
{
    const int fitted = name.font().pointSize();
    QFont larger = name.font();
    larger.setPointSize(fitted + 1);
    EXPECT_LE(GetTextWidth(name.text(), name.font()), 0.9 * ScaleValue(530)) << fitted;
    if (fitted < 36) {
        EXPECT_GT(GetTextWidth(name.text(), larger), 0.9 * ScaleValue(530)) << fitted;
    }
    EXPECT_EQ(name.y(), ScaleValue(64) + (ScaleValue(48) - name.height()) / 2);
}

}  // namespace

TEST_F(Splash, LayoutFollowsTheFormScaleTheBuildAndTheProgramType)
{
    struct Case {
        int formScale;
        QString build;
        QString programType;
        QString name;
        int versionPoints;
        int buildPoints;
    };
    const Case cases[] = {
        {100, ".04", "", "Quorvel", 20, 12},
        {150, ".04", "", "Quorvel", 30, 18},
        {100, "", "Trial", "Quorvel", 20, 12},
        {150, "", "Trial", "Quorvel Label Printing for Every Shop Counter", 30, 18},
        {125, ".04", "", "Quorvel", 25, 15},  // 12 x 1.25 = 15; 20 x 1.25 = 25
        {110, ".04", "", "Quorvel", 22, 13},  // 13.2 rounds down, 22 stays
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.formScale);
        SCOPED_TRACE(c.programType.toStdString());
        AppSystemSettings.FormScale = c.formScale;
        BuildText = c.build;
        ShowSplash(c.name, c.programType, QStringLiteral("2022"));
        ASSERT_NE(frmSplash, nullptr);
        const TfrmSplash &form = *frmSplash;
        EXPECT_TRUE(form.isVisible());
        EXPECT_TRUE(form.windowFlags() & Qt::FramelessWindowHint);
        EXPECT_EQ(form.height(), ScaleValue(340));
        EXPECT_EQ(label(&form, "lbProgress")->text(), QString());
        EXPECT_EQ(label(&form, "lbProgramName")->text(), c.name);
        // The display font comes with the program's packages; no stand-in is drawn.
        EXPECT_TRUE(
            QFontInfo(label(&form, "lbProgramName")->font()).family().startsWith("URW Bookman"));
        ExpectFittedName(*label(&form, "lbProgramName"));
        EXPECT_EQ(label(&form, "lbVersion")->text(), QStringLiteral("Version 3.02"));
        EXPECT_EQ(points(&form, "lbVersion"), c.versionPoints);
        EXPECT_EQ(label(&form, "lbBuild")->text(), c.build);
        EXPECT_EQ(points(&form, "lbBuild"), c.buildPoints);
        if (c.build.isEmpty()) {
            EXPECT_EQ(label(&form, "lbVersion")->width(), ScaleValue(209));
        }
        EXPECT_EQ(label(&form, "lbYear")->text(), QStringLiteral("2022"));
        EXPECT_EQ(label(&form, "lbProgramType")->text(), c.programType);
        if (c.programType.isEmpty()) {
            EXPECT_EQ(label(&form, "lbYear")->y(), ScaleValue(30));
        } else {
            EXPECT_GT(label(&form, "lbYear")->y(), ScaleValue(30));
        }
        // The year and program type end where the build ends.
        const QLabel *build = label(&form, "lbBuild");
        for (const char *name : {"lbYear", "lbProgramType"})
            EXPECT_EQ(label(&form, name)->geometry().right(), build->geometry().right()) << name;
        // Only the picture and its texts show; the login's parts stay hidden.
        for (const char *name : {"btnOK", "btnCancel"})
            EXPECT_FALSE(form.findChild<QWidget *>(QString::fromLatin1(name))->isVisible());
        FreeSplash();
    }
}

TEST_F(Splash, CarriesNoRightsNotice)
{
    ShowSplash(QStringLiteral("Quorvel"), QString(), QStringLiteral("2022"));
    for (const QLabel *text : frmSplash->findChildren<QLabel *>()) {
        EXPECT_FALSE(text->text().contains(QStringLiteral("Copyright")))
            << text->objectName().toStdString();
        EXPECT_FALSE(text->text().contains(QStringLiteral("rights")))
            << text->objectName().toStdString();
    }
}

TEST_F(Splash, ProgressIsShownInTheSplash)
{
    ShowSplash(QStringLiteral("Quorvel"), QString(), QStringLiteral("2022"));
    VerifyProgress &progress = *frmSplash;
    progress.setText(QStringLiteral("Verification is completed."));
    EXPECT_EQ(label(frmSplash, "lbProgress")->text(), QStringLiteral("Verification is completed."));
}

TEST_F(Splash, LoginAnswersEnterWithOkAndEscapeWithCancel)
{
    AppSystemSettings.CompanyName = QStringLiteral("Corner Grocery");
    const std::pair<Qt::Key, int> answers[] = {
        {Qt::Key_Return, 1}, {Qt::Key_Enter, 1}, {Qt::Key_Escape, 2}};
    for (const auto &[key, result] : answers) {
        SCOPED_TRACE(int(key));
        ShowSplash(QStringLiteral("Quorvel"), QString(), QStringLiteral("2022"));
        bool checked = false;
        pressInLogin(key, [&checked](QWidget &login) {
            EXPECT_EQ(login.height(), ScaleValue(400));
            for (const char *name : {"btnOK", "btnCancel"})
                EXPECT_TRUE(login.findChild<QWidget *>(QString::fromLatin1(name))->isVisible());
            const auto *bar = login.findChild<TStatusBar *>(QStringLiteral("dxStatusBar1"));
            ASSERT_NE(bar, nullptr);
            EXPECT_TRUE(bar->isVisible());
            EXPECT_EQ(bar->panelText(1), QStringLiteral("Corner Grocery"));
            EXPECT_EQ(bar->geometry().bottom(), login.rect().bottom());
            checked = true;
        });
        EXPECT_EQ(Login(), result);
        EXPECT_TRUE(checked);
        // Without a table of users the user stays the one of the settings.
        EXPECT_EQ(AppSystemSettings.Username, QStringLiteral("Administrator"));
        EXPECT_FALSE(frmSplash->isVisible());
        FreeSplash();
    }
}

// The login's status bar shows the lock keys: Caps Lock lit once it is pressed, so that a password
// is not typed in capitals unawares.
TEST_F(Splash, TheLoginShowsCapsLockOnceItIsPressed)
{
    ShowSplash(QStringLiteral("Quorvel"), QString(), QStringLiteral("2022"));
    bool checked = false;
    pressInLogin(Qt::Key_Escape, [&checked](QWidget &login) {
        const auto *bar = login.findChild<TStatusBar *>(QStringLiteral("dxStatusBar1"));
        ASSERT_NE(bar, nullptr);
        std::map<QString, const QLabel *> keys;
        for (const char *name : {"CAPS", "NUM", "SCRL"}) {
            const auto *key = bar->panel(0)->findChild<QLabel *>(QStringLiteral("lb") + name);
            ASSERT_NE(key, nullptr) << name;
            EXPECT_TRUE(key->isVisible()) << name;
            EXPECT_EQ(key->text(), name);
            EXPECT_TRUE(bar->panel(0)->rect().contains(
                key->geometry().translated(key->parentWidget()->pos())))
                << name << " within its panel";
            EXPECT_FALSE(key->isEnabled()) << name << " shows off";
            keys[name] = key;
        }
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : &login, Qt::Key_CapsLock);
        EXPECT_TRUE(keys["CAPS"]->isEnabled());
        EXPECT_FALSE(keys["NUM"]->isEnabled());
        QTest::keyClick(focus ? focus : &login, Qt::Key_CapsLock);
        EXPECT_FALSE(keys["CAPS"]->isEnabled());
        checked = true;
    });
    EXPECT_EQ(Login(), 2);
    EXPECT_TRUE(checked);
    FreeSplash();
}

TEST_F(Splash, LoginWithoutASplashIsCancelled)
{
    EXPECT_EQ(Login(), 2);
}

TEST_F(Splash, AboutBoxShowsVersionsAndTheRightsNotice)
{
    struct Case {
        int formScale;
        QString build;
        QString company;
        int versionPoints;
        int buildPoints;
    };
    const Case cases[] = {
        {100, ".04", "Corner Grocery", 20, 12},
        {150, "", "", 30, 18},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.formScale);
        AppSystemSettings.FormScale = c.formScale;
        AppSystemSettings.CompanyName = c.company;
        BuildText = c.build;
        const std::unique_ptr<TdlgAbout> box(CreateForm<TdlgAbout>());
        box->fill(QStringLiteral("Quorvel"), QString(), QStringLiteral("2022"));
        EXPECT_EQ(label(box.get(), "lbZubrintek")->text(), QStringLiteral("Zubrintek"));
        ExpectFittedName(*label(box.get(), "lbProgramName"));
        EXPECT_EQ(label(box.get(), "lbVersion")->text(), QStringLiteral("Version 3.02"));
        EXPECT_EQ(points(box.get(), "lbVersion"), c.versionPoints);
        EXPECT_EQ(points(box.get(), "lbBuild"), c.buildPoints);
        if (c.build.isEmpty()) {
            EXPECT_EQ(label(box.get(), "lbVersion")->width(), ScaleValue(210));
        }
        EXPECT_EQ(label(box.get(), "lbSystemVersion")->text(), QStringLiteral("3.02.04.0"));
        EXPECT_EQ(label(box.get(), "lbCompany")->text(), c.company);
        EXPECT_EQ(label(box.get(), "lbYear")->text(), QStringLiteral("2022"));
        EXPECT_TRUE(label(box.get(), "lbRights")->text().contains(QStringLiteral("Zubrintek")));
    }
}

TEST_F(Splash, AboutBoxClosesWithOkOrEscape)
{
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        bool shown = false;
        QTimer::singleShot(0, [key, &shown] {
            QWidget *modal = QApplication::activeModalWidget();
            ASSERT_NE(modal, nullptr);
            EXPECT_EQ(modal->objectName(), QStringLiteral("dlgAbout"));
            shown = true;
            QTest::keyClick(modal, key);
        });
        ShowAboutBox(QStringLiteral("Quorvel"), QString(), QStringLiteral("2022"));
        EXPECT_TRUE(shown);
    }
}

namespace {

// A table of users keyed by name, with their passwords as stored.
std::unique_ptr<TMemTable> Users(const std::vector<std::pair<QString, QString>> &rows)
{
    TTableDef def{"Users", QString(), {}, {}};
    def.Fields = {{"Username", QString(), TFieldKind::ShortString, 20, 0, {}, false},
                  {"Password", QString(), TFieldKind::ShortString, 20, 0, {}, false}};
    def.Indexes = {{"ByName", true, {{"Username"}}}};
    auto users = std::make_unique<TMemTable>(def);
    users->setIndexName("ByName");
    users->open();
    for (const auto &[name, password] : rows) {
        users->append();
        users->fieldByName("Username").setAsString(name);
        users->fieldByName("Password").setAsString(password);
        users->post();
    }
    return users;
}

// Each character 128 above, as scrambled passwords are stored.
QString Scrambled(const QString &password)
{
    QString stored = password;
    for (QChar &character : stored) character = QChar(char16_t(character.unicode() + 128));
    return stored;
}

}  // namespace

TEST_F(Splash, LoginPreselectsTheSettingsUserElseTheAdministratorElseTheFirst)
{
    struct Case {
        QString setting;
        std::vector<std::pair<QString, QString>> rows;
        QString preselected;
    };
    const Case cases[] = {
        {"Ann", {{"Administrator", "a"}, {"Ann", "b"}}, "Ann"},
        {"Zed", {{"Bob", "a"}, {"Administrator", "b"}}, "Administrator"},
        {"Zed", {{"Carl", "a"}, {"Bob", "b"}}, "Bob"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.preselected.toStdString());
        AppSystemSettings.Username = c.setting;
        const auto users = Users(c.rows);
        ShowSplash(QStringLiteral("Quorvel"), QString(), QStringLiteral("2022"));
        pressInLogin(Qt::Key_Escape, [&c](QWidget &login) {
            EXPECT_EQ(login.height(), ScaleValue(450));
            for (const char *name : {"lbUserName", "edUserName", "lbPassword", "edPassword"})
                EXPECT_TRUE(login.findChild<QWidget *>(QString::fromLatin1(name))->isVisible());
            EXPECT_EQ(login.findChild<QComboBox *>("edUserName")->currentText(), c.preselected);
            EXPECT_EQ(login.findChild<QComboBox *>("edUserName")->count(), int(c.rows.size()));
        });
        EXPECT_EQ(Login(users.get(), false), 2);
        EXPECT_EQ(AppSystemSettings.Username, c.preselected);
        FreeSplash();
    }
}

TEST_F(Splash, OneUserWithoutAPasswordIsLoggedInWithOk)
{
    AppSystemSettings.Username = QStringLiteral("Zed");
    const auto users = Users({{"Counter", ""}});
    ShowSplash(QStringLiteral("Quorvel"), QString(), QStringLiteral("2022"));
    pressInLogin(Qt::Key_Return, [](QWidget &login) {
        EXPECT_EQ(login.height(), ScaleValue(400));
        EXPECT_FALSE(login.findChild<QWidget *>("edPassword")->isVisible());
        EXPECT_FALSE(login.findChild<QWidget *>("edUserName")->isVisible());
    });
    EXPECT_EQ(Login(users.get(), false), 1);
    EXPECT_EQ(AppSystemSettings.Username, QStringLiteral("Counter"));
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(Splash, LoginChecksThePasswordWithoutAMasterPassword)
{
    struct Case {
        const char *what;
        bool encrypted;
        QString stored;
        QString typed;
        bool accepted;
    };
    const Case cases[] = {
        {"the user's own", false, "Secret7", "Secret7", true},
        {"letter case counts", false, "Secret7", "secret7", false},
        {"scrambled and typed plain", true, Scrambled("Secret7"), "Secret7", true},
        {"scrambled typed as stored", true, Scrambled("Secret7"), Scrambled("Secret7"), false},
        {"no master password", false, "Secret7", "DulKorFen", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        boxes.boxes.clear();
        AppSystemSettings.Username = QStringLiteral("Ann");
        const auto users = Users({{"Administrator", "other"}, {"Ann", c.stored}});
        ShowSplash(QStringLiteral("Quorvel"), QString(), QStringLiteral("2022"));
        // Enter in the password editor answers OK; a refused password keeps the login open, and
        // Escape then ends it.
        pressInLogin(Qt::Key_Escape, [&c](QWidget &login) {
            auto *password = login.findChild<QLineEdit *>("edPassword");
            password->setText(c.typed);
            QTest::keyClick(password, Qt::Key_Return);
        });
        EXPECT_EQ(Login(users.get(), c.encrypted), c.accepted ? 1 : 2);
        if (c.accepted) {
            EXPECT_TRUE(boxes.boxes.empty());
        } else {
            ASSERT_EQ(boxes.boxes.size(), 1u);
            EXPECT_EQ(boxes.boxes[0].heading, QStringLiteral("Ann"));
            EXPECT_EQ(boxes.boxes[0].message,
                      QStringLiteral("Password is not correct.\r\nPlease try again."));
        }
        FreeSplash();
    }
}

TEST_F(Splash, AUserNotInTheTableIsNotFoundAndTheLoginStaysOpen)
{
    const auto users = Users({});
    ShowSplash(QStringLiteral("Quorvel"), QString(), QStringLiteral("2022"));
    pressInLogin(Qt::Key_Escape, [](QWidget &login) {
        QTest::keyClick(login.findChild<QLineEdit *>("edPassword"), Qt::Key_Return);
        EXPECT_TRUE(login.isVisible());
    });
    EXPECT_EQ(Login(users.get(), false), 2);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].heading, QStringLiteral("Please try again."));
    EXPECT_EQ(boxes.boxes[0].message, QStringLiteral("\r\nNot found."));
}

// The pictures of docs/images: the splash with its progress line, the login, the about box.
TEST_F(Splash, Screenshots)
{
    ScreenshotFolder folder;
    const auto save = [&folder](QWidget &window, const QString &name) {
        const QString path = folder.path(name);
        ASSERT_TRUE(window.grab().save(path));
        EXPECT_EQ(QImage(path).size(), window.size() * window.devicePixelRatio());
    };
    AppSystemSettings.CompanyName = QStringLiteral("Corner Grocery");
    ShowSplash(QStringLiteral("Quorvel"), QString(), QStringLiteral("2022"));
    frmSplash->setText(QStringLiteral("Verification is completed."));
    save(*frmSplash, QStringLiteral("splash.png"));
    pressInLogin(Qt::Key_Escape,
                 [&save](QWidget &login) { save(login, QStringLiteral("login.png")); });
    Login();

    // Waits for the box itself (not the first turn of an event loop, which can come before it is
    // shown) and closes it with its button, which needs no active window.
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&poll, &save] {
        auto *box = qobject_cast<TdlgAbout *>(QApplication::activeModalWidget());
        if (!box)
            return;
        poll.stop();
        save(*box, QStringLiteral("about.png"));
        box->findChild<QPushButton *>(QStringLiteral("btnOk"))->click();
    });
    poll.start();
    ShowAboutBox(QStringLiteral("Quorvel"), QString(), QStringLiteral("2022"));
}

}  // namespace qv::test
