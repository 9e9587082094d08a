/*
 * Saves two screenshots taken in French into the screenshot folder: the main window showing a
 * stocked item's shelf label, and the format editor. SetUp points the global DataSystem at the
 * fixture's own member and selects the language before any window exists, so every window is built
 * with French texts. The test fills the item table and opens the main window on its first item. It
 * lets events run so the preview prepares its report, then grabs the window. The editor is
 * captured the same way.
 */
#include "tests/labels_french/CatalogFixture.h"

#include "framework/core/Translation.h"
#include "framework/widgets/DataSystem.h"
#include "framework/widgets/FormTranslation.h"
#include "framework/widgets/ReportPreview.h"
#include "tests/support/ScreenshotFolder.h"

#include <QImage>

namespace qv::test {
namespace {

// The main window with a shelf label and the format editor, started in French
// (docs/images/main-window-fr.png, docs/images/format-editor-fr.png).
class FrenchScreenshots : public CatalogFixture {
protected:
    void SetUp() override
    {
        CatalogFixture::SetUp();
        // The global must be set before any window opens. It is cleared in TearDown because it
        // points into this fixture, which dies with the test.
        DataSystem = &m_dataSystem;
        ApplyEditStyles();
        // Chosen here, ahead of every window, because windows take their texts when they are
        // built.
        selectLanguage(2);
    }

    void TearDown() override
    {
        CatalogFixture::TearDown();
        // Cleared after the base teardown so no pointer to the destroyed m_dataSystem outlives the
        // fixture.
        DataSystem = nullptr;
    }

    static void save(QWidget &window, const QString &name)
    {
        const ScreenshotFolder pictures;
        const QString path = pictures.path(name);
        ASSERT_TRUE(window.grab().save(path));
        // Reading the file back checks that a loadable image was written, not only that save
        // reported success.
        EXPECT_FALSE(QImage(path).isNull());
    }

    TDataSystem m_dataSystem;
};

TEST_F(FrenchScreenshots, MainWindowAndFormatEditor)
{
    storeItem(QStringLiteral("4711"), QString::fromUtf8("Lait entier bio 1 l"),
              QString::fromUtf8("Produits laitiers, allée 4"), QStringLiteral("4006381333931"));
    storeItem(QStringLiteral("4712"), QStringLiteral("Pommes Granny Smith"),
              QString::fromUtf8("Fruits, allée 1"), QStringLiteral("4006381333948"));
    storeItem(QStringLiteral("4713"), QStringLiteral("Poires Conference"),
              QString::fromUtf8("Fruits, allée 1"), QStringLiteral("4006381333955"));
    ProductSettings.InitialLabelZoomMode = 1;
    openWindow().resize(1280, 820);
    window->show();
    window->tblItm().first();
    // Lets the preview build its report before the assertion and the grab.
    QCoreApplication::processEvents();
    ASSERT_TRUE(window->ui->frxPreview1->preparedReport());
    save(*window, QStringLiteral("main-window-fr.png"));

    openEditor().resize(1100, 760);
    editor->ButtonClick(6110);
    QCoreApplication::processEvents();
    ASSERT_TRUE(editor->ui->frxPreview1->preparedReport());
    save(*editor, QStringLiteral("format-editor-fr.png"));
}

}  // namespace
}  // namespace qv::test
