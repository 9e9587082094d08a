#include "tests/widgets/mainform/MainFormTest.h"

#include "framework/widgets/ColorConvert.h"
#include "framework/widgets/DataSystem.h"
#include "framework/widgets/Skins.h"
#include "framework/widgets/TsColorButton.h"
#include "tests/support/RecolorCounter.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabBar>
#include <QTemporaryDir>

namespace qv::test {

namespace {

const QString SkinSource = QStringLiteral(QV_SKIN_DIR "/AllSkins.skinres");

class SkinTest : public MainFormTest {
protected:
    void SetUp() override
    {
        MainFormTest::SetUp();
        DataSystem = &dataSystem;
        SetSkinFileFolders({QStringLiteral(QV_SKIN_DIR)});
    }
    void TearDown() override
    {
        MainFormTest::TearDown();
        SetSkinFileFolders({});
        DataSystem = nullptr;
    }

    // A main window whose ribbon carries a skin chooser, as the program's does.
    TShellForm *newSkinnedShell()
    {
        TShellForm *shell = newShell();
        shell->setFormRibbon(shell->ribbon, shell->mainBar, 2, &chooser);
        return shell;
    }

    static QColor windowColor() { return QApplication::palette().color(QPalette::Window); }

    TDataSystem dataSystem;
    QComboBox chooser;
};

TEST_F(SkinTest, SkinFileIsFoundBesideTheProgramWhereverItIsStarted)
{
    SetSkinFileFolders({});
    const QString besideProgram =
        QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(SkinFileName));
    ASSERT_TRUE(QFile::copy(SkinSource, besideProgram));
    const QTemporaryDir launcherFolder;
    const QString started = QDir::currentPath();
    QDir::setCurrent(launcherFolder.path());
    QStringList names;
    QString error;
    const bool read = ReadSkinNames(names, error);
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
    work->createStatusBar();
    auto *editor = new QLineEdit(work);
    dataSystem.EditStyle.bind(editor);
    auto *label = new QLabel(QStringLiteral("Code"), work);

    for (const char *name : {"Caramel", "Blue", "Black", "Silver"}) {
        const std::optional<TSkin> skin = LoadSkin(QLatin1String(name));
        ASSERT_TRUE(skin) << name;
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

TEST_F(SkinTest, SwatchesOfSystemColoursFollowTheSkin)
{
    newSkinnedShell();
    TsColorButton editBackground;
    editBackground.setColor(static_cast<int>(0xFF000005u));  // the editors' content colour
    for (const char *name : {"Black", "Caramel"}) {
        ApplySkin(QLatin1String(name));
        QCoreApplication::sendPostedEvents();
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
    ApplySkin(QStringLiteral("Purple"));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(windowColor(), LoadSkin(QStringLiteral("Caramel"))->window)
        << "before any skin the start look is taken";
    EXPECT_EQ(recolors.received(shell), 1);

    ApplySkin(QStringLiteral("Silver"));
    ApplySkin(QStringLiteral("Purple"));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(AppSystemSettings.RibbonColor, "Purple");
    EXPECT_EQ(windowColor(), LoadSkin(QStringLiteral("Silver"))->window);
    EXPECT_EQ(recolors.received(shell), 2) << "no recolouring for a skin that did not load";

    AppSystemSettings.RibbonColor = QStringLiteral("black");
    ApplySkin(QString());
    EXPECT_EQ(windowColor(), LoadSkin(QStringLiteral("Black"))->window);

    // A skin with a colour that is not one is not applied by halves.
    const QTemporaryDir folder;
    QFile file(QDir(folder.path()).filePath(SkinFileName));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QFile source(SkinSource);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    file.write(source.readAll().replace("Window=#EDEEF0", "Window=pale grey"));
    file.close();
    SetSkinFileFolders({folder.path()});
    ApplySkin(QStringLiteral("Silver"));
    EXPECT_EQ(windowColor(), LoadSkin(QStringLiteral("Black"))->window);
}

TEST_F(SkinTest, RibbonStylesLookDifferentAndTabCaptionsFollowTheFormScale)
{
    TShellForm *shell = newSkinnedShell();
    ApplySkin(QStringLiteral("Blue"));
    QCoreApplication::processEvents();
    QList<QImage> looks;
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
    EXPECT_TRUE(shell->ribbon->styleSheet().contains(QStringLiteral("font-size: 10pt")));
    QSpinBox formScale;
    formScale.setRange(50, 300);
    formScale.setValue(150);
    shell->updateMainFormScale(formScale);
    EXPECT_TRUE(shell->ribbon->styleSheet().contains(QStringLiteral("font-size: 15pt")));
}

}  // namespace

}  // namespace qv::test
