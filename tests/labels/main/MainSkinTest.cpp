/*
 * Checks that choosing a skin on the main window's ribbon recolours the open windows, and that the
 * choice is stored and read back on the next start. Choosing a skin changes the application
 * palette, both status bars, the description editor's style sheet and the field labels. The last
 * skin chosen is written to AppSystem.ini and restored when the window is reopened. A second test
 * covers the ribbon style box, and a third saves a screenshot in each skin. The fixture installs
 * its own data system and edit styles for each test and removes both afterwards.
 */
#include "tests/labels/main/MainWindowFixture.h"

#include "framework/core/IniFile.h"
#include "framework/core/StyleControllerValues.h"
#include "framework/widgets/base/ColorConvert.h"
#include "framework/widgets/controls/TStatusBar.h"
#include "framework/widgets/services/Skins.h"
#include "framework/widgets/services/TDataSystem.h"
#include "labels/TfrmLabelFormat.h"
#include "tests/support/RecolorCounter.h"
#include "tests/support/ScreenshotFolder.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QToolButton>

namespace qv::test {
namespace {

class MainSkins : public MainWindowFixture {
protected:
    void SetUp() override
    {
        // The base set-up runs first, so the database and the stored formats exist before the
        // global data system points at this fixture's member.
        MainWindowFixture::SetUp();
        DataSystem = &dataSystem;
        ApplyEditStyles();
    }
    void TearDown() override
    {
        MainWindowFixture::TearDown();
        // The global pointer is cleared because dataSystem dies with the fixture, and the style
        // controllers are reset so the next test starts from default values.
        DataSystem = nullptr;
        StyleControllers = TStyleControllerValues();
    }

    // Searches the window's whole child tree by object name and returns null when no child of that
    // type has the name, which the ASSERT_TRUE checks rely on.
    template <typename Widget>
    Widget *child(const char *name) const
    {
        return window->findChild<Widget *>(QLatin1String(name));
    }

    // Reads the application-wide palette, which a skin change replaces, rather than one widget's
    // own palette.
    static QColor windowColor() { return QApplication::palette().color(QPalette::Window); }

    TDataSystem dataSystem;
};

TEST_F(MainSkins, EachSkinFromTheRibbonRecoloursEveryWindowOnceAndIsKeptAcrossARestart)
{
    openWindow().show();
    auto *chooser = child<QComboBox>("edSkinName");
    ASSERT_TRUE(chooser);
    EXPECT_EQ(chooser->currentText(), "Blue") << "the stored skin, Blue unless chosen";
    // Delivers the events posted while the window opened before any colour is compared.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(windowColor(), LoadSkin(QStringLiteral("Blue"))->window);
    // Opens a second window, the label format editor, so each skin change can be shown to reach
    // windows other than the main one.
    window->ButtonClick(MainCommand::EditLabelFormats);
    TfrmLabelFormat *editor = LabelFormatEditor();
    ASSERT_TRUE(editor);

    struct Choice {
        const char *skin;
        std::function<void()> choose;
    };
    // Each entry differs from the skin before it, so every step is a real change. Caramel is
    // chosen through the name box instead of a button, and the list ends on Black, which is the
    // value checked in the file and after the restart.
    const Choice choices[] = {
        {"Black", [&] { child<QToolButton>("btnSkinBlack")->click(); }},
        {"Silver", [&] { child<QToolButton>("btnSkinSilver")->click(); }},
        {"Caramel", [&] { chooser->setCurrentText(QStringLiteral("Caramel")); }},
        {"Blue", [&] { child<QToolButton>("btnSkinBlue")->click(); }},
        {"Black", [&] { child<QToolButton>("btnSkinBlack")->click(); }},
    };
    for (const Choice &choice : choices) {
        // Copies the expected colours before the choice is made.
        const TSkin skin = *LoadSkin(QLatin1String(choice.skin));
        // A new counter each pass counts only this choice's recolours, so exactly one per window
        // means no window is recoloured twice.
        const RecolorCounter recolors;
        choice.choose();
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(recolors.received(window), 1) << choice.skin;
        EXPECT_EQ(recolors.received(editor), 1) << choice.skin;
        EXPECT_EQ(chooser->currentText(), choice.skin);
        EXPECT_EQ(windowColor(), skin.window) << choice.skin;
        EXPECT_EQ(window->ui->mainRibbonStatusBar->palette().color(QPalette::Window), skin.control)
            << choice.skin;
        EXPECT_EQ(window->statusBar()->palette().color(QPalette::Window), skin.control);
        // The description editor takes its colour from a style sheet, so the content colour's name
        // must appear in that sheet.
        EXPECT_TRUE(window->ui->edDescription->styleSheet().contains(skin.content.name()))
            << choice.skin;
        EXPECT_EQ(window->ui->lbField1->palette().color(QPalette::WindowText), skin.controlText);
    }
    window->close();
    // The deferred deletes are delivered so the closed window is destroyed before AppSystem.ini is
    // read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(IniFile(folder.path(QStringLiteral("AppSystem.ini")))
                  .readString(QStringLiteral("Colors"), QStringLiteral("Ribbon Color"), QString()),
              "Black");

    closeWindow();
    // The settings, the re-read ini and the default palette undo everything in memory, so Black
    // can only come back from the stored file.
    AppSystemSettings = TAppSystemSettings();
    ReadSystemIni(QString());
    QApplication::setPalette(QPalette());
    openWindow().show();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(child<QComboBox>("edSkinName")->currentText(), "Black");
    const TSkin black = *LoadSkin(QStringLiteral("Black"));
    EXPECT_EQ(windowColor(), black.window);
    // Taken while the window was made, before there was a main window to broadcast to.
    EXPECT_EQ(window->ui->mainRibbonStatusBar->palette().color(QPalette::Window), black.control);
    EXPECT_TRUE(window->ui->edDescription->styleSheet().contains(black.content.name()));
    EXPECT_TRUE(window->ui->mainRibbon->styleSheet().contains(black.ribbonTabRow.name()));
}

TEST_F(MainSkins, RibbonStyleChangesTheRibbonAndIsStored)
{
    openWindow().show();
    QCoreApplication::processEvents();
    auto *style = child<QComboBox>("edRibbonStyle");
    ASSERT_TRUE(style);
    EXPECT_EQ(style->currentIndex(), 1) << "the 2010 style unless chosen";
    EXPECT_EQ(style->count(), 6);
    // The ribbon is grabbed before the change so the new style can be shown to alter what is
    // drawn.
    const QImage before = window->ui->mainRibbon->grab().toImage();
    // Picks the last of the six styles, which differs from the default index 1.
    style->setCurrentIndex(5);
    QCoreApplication::processEvents();
    // The setting changes at once, and the value is written to the file when the window closes.
    EXPECT_EQ(AppSystemSettings.RibbonStyle, 5);
    EXPECT_NE(window->ui->mainRibbon->grab().toImage(), before);
    window->close();
    EXPECT_EQ(IniFile(folder.path(QStringLiteral("AppSystem.ini")))
                  .readInteger(QStringLiteral("Colors"), QStringLiteral("Ribbon Style"), 0),
              5);
}

// Draws the main window in each skin (docs/images/main-window-<skin>.png).
TEST_F(MainSkins, ScreenshotsInEachSkin)
{
    const ScreenshotFolder folder;
    // Two items are stored so the grid and the label preview have content in the pictures.
    storeItem(QStringLiteral("4711"), QStringLiteral("Organic whole milk 1 l"),
              QStringLiteral("Dairy, aisle 4"), QStringLiteral("4006381333931"));
    storeItem(QStringLiteral("4712"), QStringLiteral("Granny Smith apples"),
              QStringLiteral("Fruit, aisle 1"), QStringLiteral("4006381333948"));
    ProductSettings.InitialLabelZoomMode = 1;
    openWindow().resize(1280, 820);
    window->show();
    window->ui->mainRibbon->setCurrentTab(1);
    for (const char *skin : {"Caramel", "Blue", "Black", "Silver"}) {
        child<QComboBox>("edSkinName")->setCurrentText(QLatin1String(skin));
        // Both posted and ordinary events are run so the new skin is painted before the grab.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        const QString path = folder.path(
            QStringLiteral("main-window-%1.png").arg(QString::fromLatin1(skin).toLower()));
        ASSERT_TRUE(window->grab().save(path));
        EXPECT_FALSE(QImage(path).isNull());
    }
}

}  // namespace
}  // namespace qv::test
