/*
 * Tests the skin service against a skin resource file. It covers finding the file wherever the
 * program is started, reporting an unreadable file, recolouring every open window, contrast of
 * texts and editor borders in each skin, colour swatches, unknown and empty skin names, and ribbon
 * styles with form-scaled captions. SkinTest points the skin lookup at the built-in skin folder
 * and sets the global DataSystem for each test, restoring both afterwards. Most tests build the
 * shell with a combo box chooser, call ApplySkin, and deliver posted events before checking
 * palettes, style sheets or grabbed pixels.
 */
#include "tests/widgets/windows/mainform/MainFormTest.h"

#include "framework/core/StyleControllerValues.h"
#include "framework/widgets/base/ColorConvert.h"
#include "framework/widgets/controls/TsColorButton.h"
#include "framework/widgets/services/Skins.h"
#include "framework/widgets/services/TDataSystem.h"
#include "tests/support/RecolorCounter.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabBar>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>

namespace qv::test {

namespace {

// The complete skin file; tests copy it beside the program or edit a copy of it.
const QString SkinSource = QStringLiteral(QV_SKIN_DIR "/AllSkins.skinres");

// The contrast ratio of two colours by their relative luminance, 1 to 21.
double Contrast(const QColor &a, const QColor &b)
{
    const auto luminance = [](const QColor &c) {
        const auto channel = [](double v) {
            // Channels up to 0.03928 are scaled linearly by 1 / 12.92; brighter ones follow the
            // 2.4 power curve.
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) +
               0.0722 * channel(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    // Black against white gives (1 + 0.05) / (0 + 0.05) = 21; a colour against itself gives 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

class SkinTest : public MainFormTest {
protected:
    void SetUp() override
    {
        MainFormTest::SetUp();
        DataSystem = &dataSystem;
        // Skins are looked up only in the built-in skin folder unless a test sets others.
        SetSkinFileFolders({QStringLiteral(QV_SKIN_DIR)});
    }
    void TearDown() override
    {
        MainFormTest::TearDown();
        // Cleared after the base TearDown, so no later test finds a skin folder it did not set.
        SetSkinFileFolders({});
        DataSystem = nullptr;
    }

    // A main window whose ribbon carries a skin chooser, as the program's does.
    TShellForm *newSkinnedShell()
    {
        TShellForm *shell = newShell();
        // Hands over the chooser, which tests expect to be filled from the skin file or left empty
        // when the file cannot be read.
        shell->setFormRibbon(shell->ribbon, shell->mainBar, 2, &chooser);
        return shell;
    }

    // The application palette's window colour, which applying a skin replaces.
    static QColor windowColor() { return QApplication::palette().color(QPalette::Window); }

    TDataSystem dataSystem;
    QComboBox chooser;
};

TEST_F(SkinTest, SkinFileIsFoundBesideTheProgramWhereverItIsStarted)
{
    // With no folders set, only the program's own directory is searched.
    SetSkinFileFolders({});
    const QString besideProgram =
        QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(SkinFileName));
    ASSERT_TRUE(QFile::copy(SkinSource, besideProgram));
    const QTemporaryDir launcherFolder;
    const QString started = QDir::currentPath();
    // The working directory moves to an unrelated folder, so a lookup relative to it would fail.
    QDir::setCurrent(launcherFolder.path());
    QStringList names;
    QString error;
    const bool read = ReadSkinNames(names, error);
    // The working directory and the copied file are restored before any assertion, so a failure
    // leaves no copy beside the program.
    QDir::setCurrent(started);
    QFile::remove(besideProgram);
    ASSERT_TRUE(read) << error.toStdString();
    for (const char *skin : {"Caramel", "Blue", "Black", "Silver"})
        EXPECT_TRUE(names.contains(QLatin1String(skin))) << skin;
}

TEST_F(SkinTest, UnreadableSkinFileGivesTheErrorBoxAnEmptyListAndKeepsTheLook)
{
    struct Case {
        const char *what;
        std::function<void(const QString &folder)> make;
    };
    // Three ways the file can be unreadable: absent, a folder with the file's name, or a file
    // holding only a comment line.
    const Case cases[] = {
        {"missing", [](const QString &) {}},
        {"a folder", [](const QString &folder) { QDir(folder).mkdir(SkinFileName); }},
        {"no skin in it",
         [](const QString &folder) {
             QFile file(QDir(folder).filePath(SkinFileName));
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write("; nothing yet\n");
         }},
    };
    for (const Case &c : cases) {
        const QTemporaryDir folder;
        c.make(folder.path());
        SetSkinFileFolders({folder.path()});
        // Boxes and chooser entries are cleared per case, so each count belongs to the current
        // case only.
        boxes.boxes.clear();
        chooser.clear();
        const QColor before = windowColor();
        const RecolorCounter recolors;
        TShellForm *shell = newSkinnedShell();
        ASSERT_EQ(boxes.boxes.size(), 1u) << c.what;
        EXPECT_EQ(boxes.boxes[0].type, TMsgDlgType::Error);
        EXPECT_EQ(boxes.boxes[0].heading, "Error loading \"AllSkins.skinres\".");
        EXPECT_FALSE(boxes.boxes[0].message.isEmpty()) << c.what;
        EXPECT_EQ(chooser.count(), 0) << c.what;

        // Applying a skin with no readable file stores the name but changes neither palette nor
        // any window.
        ApplySkin(QStringLiteral("Black"));
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(AppSystemSettings.RibbonColor, "Black") << "the name is kept all the same";
        EXPECT_EQ(windowColor(), before) << c.what;
        EXPECT_EQ(recolors.total(), 0) << c.what;
        delete shell;
        SetMainForm(nullptr);
    }
}

TEST_F(SkinTest, EachSkinRecoloursEveryOpenWindowOnce)
{
    TShellForm *shell = newSkinnedShell();
    ASSERT_GE(chooser.count(), 4);
    TWorkForm *work = newWorkForm();
    // The work form gets its own status bar, so its colour can be checked too.
    work->createStatusBar();
    auto *editor = new QLineEdit(work);
    // A style-bound editor is coloured through its style sheet, which is why the check below looks
    // in styleSheet().
    dataSystem.EditStyle.bind(editor);
    auto *label = new QLabel(QStringLiteral("Code"), work);

    for (const char *name : {"Caramel", "Blue", "Black", "Silver"}) {
        const std::optional<TSkin> skin = LoadSkin(QLatin1String(name));
        ASSERT_TRUE(skin) << name;
        // Created per skin, so each count covers one ApplySkin only.
        RecolorCounter recolors;
        ApplySkin(QLatin1String(name));
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(recolors.received(shell), 1) << name;
        EXPECT_EQ(recolors.received(work), 1) << name;
        EXPECT_EQ(AppSystemSettings.RibbonColor, name);
        EXPECT_EQ(windowColor(), skin->window) << name;
        EXPECT_EQ(QApplication::palette().color(QPalette::Base), skin->content);
        EXPECT_EQ(ColorToQColor(AppSystemSettings.Text), skin->controlText) << name;
        EXPECT_EQ(shell->mainBar->palette().color(QPalette::Window), skin->control) << name;
        EXPECT_EQ(shell->mainBar->palette().color(QPalette::WindowText), skin->controlText);
        EXPECT_EQ(work->statusBar()->palette().color(QPalette::Window), skin->control) << name;
        EXPECT_EQ(label->palette().color(QPalette::WindowText), skin->controlText) << name;
        EXPECT_TRUE(editor->styleSheet().contains(skin->content.name())) << name;
        EXPECT_TRUE(shell->ribbon->styleSheet().contains(skin->ribbonTabRow.name())) << name;
    }
}

// Every skin of the file, with the editor settings as they come: texts stand out 4.5:1 from what
// they are written on, an editor's border 3:1 from the window, the editor and a disabled editor,
// and a disabled editor, bound to a style or not, is filled and written unlike an enabled one.
TEST_F(SkinTest, TextsEditorsAndTheirBordersStandOutInEverySkin)
{
    // A skinned shell is open as in the program; the test only needs the skin to take effect.
    newSkinnedShell();
    ApplyEditStyles();
    QWidget window;
    auto *enabled = new QLineEdit(QStringLiteral("WWWW"), &window);
    auto *group = new QGroupBox(&window);
    group->setGeometry(0, 40, 300, 100);
    auto *styled = new QLineEdit(QStringLiteral("WWWW"), group);
    auto *plain = new QLineEdit(QStringLiteral("WWWW"), group);
    styled->move(10, 20);
    plain->move(10, 60);
    dataSystem.EditStyle.bind(enabled);
    dataSystem.EditStyle.bind(styled);
    dataSystem.DefaultStyle.bind(plain);
    // Disabling the group disables both editors inside it, one bound to EditStyle and one to
    // DefaultStyle, while enabled stays enabled.
    group->setEnabled(false);
    window.resize(320, 150);
    window.show();

    QStringList names;
    QString error;
    ASSERT_TRUE(ReadSkinNames(names, error)) << error.toStdString();
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        const std::optional<TSkin> skin = LoadSkin(name);
        ASSERT_TRUE(skin);
        struct Pair {
            const char *what;
            QColor TSkin::*text;
            QColor TSkin::*background;
        };
        // Each pair names a text colour and the background it is drawn on, read from the skin
        // through member pointers.
        for (const Pair &p : {Pair{"window", &TSkin::windowText, &TSkin::window},
                              Pair{"label", &TSkin::controlText, &TSkin::window},
                              Pair{"button", &TSkin::controlText, &TSkin::control},
                              Pair{"editor", &TSkin::contentText, &TSkin::content},
                              Pair{"grid row", &TSkin::contentText, &TSkin::gridAlternate},
                              Pair{"selection", &TSkin::highlightText, &TSkin::highlight},
                              Pair{"ribbon tab", &TSkin::ribbonTabText, &TSkin::ribbonTabRow},
                              Pair{"ribbon page", &TSkin::ribbonText, &TSkin::ribbonPage},
                              Pair{"ribbon accent", &TSkin::ribbonAccentText, &TSkin::ribbonAccent},
                              Pair{"chosen tab", &TSkin::ribbonAccent, &TSkin::ribbonPage}})
            EXPECT_GE(Contrast((*skin).*p.text, (*skin).*p.background), 4.5) << p.what;

        ApplySkin(name);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        const QImage shown = window.grab().toImage();
        // Samples 6 pixels from the right edge at mid height, clear of the short "WWWW" text at
        // the left, to get the editor's fill.
        const auto inside = [&shown, &window](QLineEdit *editor) {
            const QPoint at =
                editor->mapTo(&window, QPoint(editor->width() - 6, editor->height() / 2));
            return shown.pixelColor(at);
        };
        const QColor border = ColorToQColor(StyleControllers.EditStyleNormal.BorderColor);
        const QColor disabledFill = inside(styled);
        EXPECT_EQ(inside(enabled), skin->content);
        // The border must stand out 3:1 from the window around the editor, the enabled fill and
        // the disabled fill.
        for (const QColor &background : {skin->window, skin->content, disabledFill})
            EXPECT_GE(Contrast(border, background), 3.0) << background.name().toStdString();
        // The text's contrast: that of its most distinct pixel.
        const auto textContrast = [&](QLineEdit *editor) {
            const QColor fill = inside(editor);
            // Scans the left half of the editor inside a 2-pixel margin, where the text lies, and
            // keeps the highest contrast against the fill.
            const QRect text(editor->mapTo(&window, QPoint(2, 2)),
                             QSize(editor->width() / 2, editor->height() - 4));
            double most = 1;
            for (int y = text.top(); y <= text.bottom(); ++y)
                for (int x = text.left(); x <= text.right(); ++x)
                    most = std::max(most, Contrast(shown.pixelColor(x, y), fill));
            return most;
        };
        EXPECT_GE(textContrast(enabled), 4.5);
        for (QLineEdit *disabled : {styled, plain}) {
            SCOPED_TRACE(disabled == styled ? "styled" : "default style");
            EXPECT_NE(inside(disabled), skin->content) << "a disabled editor looks disabled";
            // A disabled editor must read at least one ratio point weaker: if the enabled text
            // reaches 12, the disabled one must stay below 11 and not drop under 2.5.
            EXPECT_LT(textContrast(disabled), textContrast(enabled) - 1);
            EXPECT_GE(textContrast(disabled), 2.5) << "and can still be read";
        }
    }
}

TEST_F(SkinTest, SwatchesOfSystemColoursFollowTheSkin)
{
    newSkinnedShell();
    TsColorButton editBackground;
    editBackground.setColor(static_cast<int>(0xFF000005u));  // the editors' content colour
    for (const char *name : {"Black", "Caramel"}) {
        ApplySkin(QLatin1String(name));
        QCoreApplication::sendPostedEvents();
        // The swatch's middle pixel is compared, away from any edge drawn around the colour.
        const QImage swatch = editBackground.icon().pixmap(32, 14).toImage();
        EXPECT_EQ(swatch.pixelColor(swatch.width() / 2, swatch.height() / 2),
                  LoadSkin(QLatin1String(name))->content)
            << name;
    }
}

TEST_F(SkinTest, UnknownSkinKeepsTheLookAndAnEmptyNameAppliesTheStoredOne)
{
    TShellForm *shell = newSkinnedShell();
    const RecolorCounter recolors;
    // An unknown name with no skin applied yet falls back to the Caramel look and still recolours
    // the shell once.
    ApplySkin(QStringLiteral("Purple"));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(windowColor(), LoadSkin(QStringLiteral("Caramel"))->window)
        << "before any skin the start look is taken";
    EXPECT_EQ(recolors.received(shell), 1);

    ApplySkin(QStringLiteral("Silver"));
    ApplySkin(QStringLiteral("Purple"));
    QCoreApplication::sendPostedEvents();
    // The unknown name is stored although the Silver look stays.
    EXPECT_EQ(AppSystemSettings.RibbonColor, "Purple");
    EXPECT_EQ(windowColor(), LoadSkin(QStringLiteral("Silver"))->window);
    EXPECT_EQ(recolors.received(shell), 2) << "no recolouring for a skin that did not load";

    // The lowercase name is expected to select the Black skin, so the lookup by stored name
    // ignores case.
    AppSystemSettings.RibbonColor = QStringLiteral("black");
    ApplySkin(QString());
    EXPECT_EQ(windowColor(), LoadSkin(QStringLiteral("Black"))->window);

    // A skin with a colour that is not one is not applied by halves.
    const QTemporaryDir folder;
    QFile file(QDir(folder.path()).filePath(SkinFileName));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QFile source(SkinSource);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    // Replaces one colour value with text that is not a colour, so Silver in this file fails to
    // load.
    file.write(source.readAll().replace("Window=#EDEEF0", "Window=pale grey"));
    file.close();
    SetSkinFileFolders({folder.path()});
    ApplySkin(QStringLiteral("Silver"));
    // The broken Silver is rejected as a whole and the Black look from before stays.
    EXPECT_EQ(windowColor(), LoadSkin(QStringLiteral("Black"))->window);
}

TEST_F(SkinTest, RibbonStylesLookDifferentAndTabCaptionsFollowTheFormScale)
{
    TShellForm *shell = newSkinnedShell();
    ApplySkin(QStringLiteral("Blue"));
    QCoreApplication::processEvents();
    QList<QImage> looks;
    // Each ribbon style in turn; every grab must differ from all earlier ones, so two styles
    // drawing alike fail.
    for (int style = 0; style < RibbonStyleNames().size(); ++style) {
        ApplyRibbonLook(*shell->ribbon, style);
        QCoreApplication::processEvents();
        const QImage look = shell->ribbon->grab().toImage();
        for (int earlier = 0; earlier < looks.size(); ++earlier)
            EXPECT_NE(look, looks[earlier]) << style << " looks like " << earlier;
        looks << look;
    }

    // ScaleValue(0, 9) - 7 points above the default font of 8: 2 at 100 %, 14 - 7 at 150 %,
    // also after the scale changed while the program runs.
    ApplyRibbonLook(*shell->ribbon, AppSystemSettings.RibbonStyle);
    // At 100 % the caption size is 10 points.
    EXPECT_TRUE(shell->ribbon->styleSheet().contains(QStringLiteral("font-size: 10pt")));
    QSpinBox formScale;
    formScale.setRange(50, 300);
    formScale.setValue(150);
    // The new scale is read from the spin box while the window stays open; 150 % gives 15 points.
    shell->updateMainFormScale(formScale);
    EXPECT_TRUE(shell->ribbon->styleSheet().contains(QStringLiteral("font-size: 15pt")));
}

}  // namespace

}  // namespace qv::test
