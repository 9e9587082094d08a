/*
 * Saves a picture of the main window showing a shelf label for the first of three stored items.
 * The base fixture sets up no data system, so the test installs a local one and applies the edit
 * styles itself. It closes the window and clears the global pointer before that local object goes
 * out of scope.
 */
#include "tests/labels/main/MainWindowFixture.h"

#include "framework/widgets/reports/TReportPreview.h"
#include "framework/widgets/services/TDataSystem.h"

#include "tests/support/ScreenshotFolder.h"

#include <QImage>

namespace qv::test {
namespace {

// Draws the main window with a shelf label (docs/images/main-window-label.png).
TEST_F(MainWindowFixture, ScreenshotWithALabelInThePreview)
{
    const ScreenshotFolder folder;
    TDataSystem dataSystem;
    DataSystem = &dataSystem;
    ApplyEditStyles();
    storeItem(QStringLiteral("4711"), QStringLiteral("Organic whole milk 1 l"),
              QStringLiteral("Dairy, aisle 4"), QStringLiteral("4006381333931"));
    storeItem(QStringLiteral("4712"), QStringLiteral("Granny Smith apples"),
              QStringLiteral("Fruit, aisle 1"), QStringLiteral("4006381333948"));
    storeItem(QStringLiteral("4713"), QStringLiteral("Conference pears"),
              QStringLiteral("Fruit, aisle 1"), QStringLiteral("4006381333955"));
    ProductSettings.InitialLabelZoomMode = 1;
    openWindow().resize(1280, 820);
    window->show();
    // Moving to the first item makes the preview prepare its label before the picture is taken.
    window->tblItm().first();
    QCoreApplication::processEvents();
    // The grab happens only once a label exists, so the picture never shows an empty preview.
    ASSERT_TRUE(window->ui->frxPreview1->preparedReport());
    const QString path = folder.path(QStringLiteral("main-window-label.png"));
    ASSERT_TRUE(window->grab().save(path));
    EXPECT_FALSE(QImage(path).isNull());
    // The window is closed while the local data system still exists, and the pointer is cleared
    // before that object is destroyed.
    closeWindow();
    DataSystem = nullptr;
}

}  // namespace
}  // namespace qv::test
