/*
 * Saves screenshots of the main window, the Software Preferences dialog and the format editor
 * started in French, grabbing each widget to a file and reading the file back. SetUp points the
 * global DataSystem at a data system owned by the fixture, applies the edit styles and selects
 * language 2 before the test opens any window. TearDown clears the pointer after the base
 * teardown.
 */
#include "tests/labels/french/ProgramWindows.h"

#include "framework/core/Translation.h"
#include "framework/widgets/language/FormTranslation.h"
#include "framework/widgets/reports/TReportPreview.h"
#include "framework/widgets/services/TDataSystem.h"
#include "tests/support/ScreenshotFolder.h"

#include <QImage>

namespace qv::test {
namespace {

// The main window with a shelf label, the format editor and Software Preferences, started in
// French on a laptop's 1280 x 800 screen, each at the size it opens at
// (docs/images/main-window-fr.png, format-editor-fr.png, software-preferences-fr.png).
class FrenchScreenshots : public ProgramWindows {
protected:
    void SetUp() override
    {
        ProgramWindows::SetUp();
        // The global points at a member of the fixture, so it must not outlive the fixture.
        DataSystem = &m_dataSystem;
        ApplyEditStyles();
        selectLanguage(2);
    }

    void TearDown() override
    {
        ProgramWindows::TearDown();
        DataSystem = nullptr;
    }

    static void save(QWidget &window, const QString &name)
    {
        const ScreenshotFolder pictures;
        const QString path = pictures.path(name);
        ASSERT_TRUE(window.grab().save(path));
        // A successful save alone does not show the file reads back as an image.
        EXPECT_FALSE(QImage(path).isNull());
    }

    TDataSystem m_dataSystem;
};

TEST_F(FrenchScreenshots, MainWindowFormatEditorAndSoftwarePreferences)
{
    storeItem(QStringLiteral("4711"), QString::fromUtf8("Lait entier bio 1 l"),
              QString::fromUtf8("Produits laitiers, allée 4"), QStringLiteral("4006381333931"));
    storeItem(QStringLiteral("4712"), QStringLiteral("Pommes Granny Smith"),
              QString::fromUtf8("Fruits, allée 1"), QStringLiteral("4006381333948"));
    storeItem(QStringLiteral("4713"), QStringLiteral("Poires Conference"),
              QString::fromUtf8("Fruits, allée 1"), QStringLiteral("4006381333955"));
    ProductSettings.InitialLabelZoomMode = 1;
    openWindow().show();
    // The first item is selected and events are handled so the label preview is prepared before
    // the window is grabbed.
    window->tblItm().first();
    QCoreApplication::processEvents();
    ASSERT_TRUE(window->ui->frxPreview1->preparedReport());
    save(*window, QStringLiteral("main-window-fr.png"));
    // The first callback receives the modal dialog that the second opens, and saves it while it is
    // shown.
    walkModal(
        [](QWidget &preferences) {
            save(preferences, QStringLiteral("software-preferences-fr.png"));
        },
        [&] { window->ButtonClick(MainCommand::SoftwarePreferences); });

    openEditor();
    editor->ButtonClick(6110);
    QCoreApplication::processEvents();
    // Events are handled first so the editor's preview is built before it is checked and grabbed.
    ASSERT_TRUE(editor->ui->frxPreview1->preparedReport());
    save(*editor, QStringLiteral("format-editor-fr.png"));
}

}  // namespace
}  // namespace qv::test
