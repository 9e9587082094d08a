/*
 * Renders the main window shell at 100 % and 200 % form scale into PNG files in the screenshot
 * folder, with the sample items in its grid and Find linked into the quick access toolbar. Each
 * pass also checks that the ribbon font and large icon size scale linearly with the form scale,
 * and that the saved image has the window's size in device pixels.
 */
#include "tests/widgets/windows/mainform/MainFormTest.h"

#include "framework/db/MemTable.h"
#include "framework/widgets/services/TDataSystem.h"
#include "tests/support/SampleItems.h"
#include "tests/support/ScreenshotFolder.h"

#include <QDir>
#include <QHeaderView>
#include <QImage>
#include <QTemporaryDir>

#include <tuple>

namespace qv::test {

namespace {

// Draws the main window shell (docs/images/main-window-100.png and -200.png).
TEST_F(MainFormTest, MainWindowShellAtOneAndTwoHundredPercent)
{
    const ScreenshotFolder folder;
    TDataSystem dataSystem;
    DataSystem = &dataSystem;
    ApplyEditStyles();
    const std::unique_ptr<TMemTable> sampleItems = test::SampleItems();
    TMemTable &items = *sampleItems;
    for (const auto &[scale, file] :
         {std::pair{100, "main-window-100.png"}, std::pair{200, "main-window-200.png"}}) {
        AppSystemSettings.FormScale = scale;
        auto *shell = CreateForm<TShellForm>();
        SetMainForm(shell);
        shell->ribbon->quickAccess()->addLink(shell->item("btnFind"));
        shell->grid->setDataSet(&items);
        shell->grid->resizeColumnsToContents();
        shell->grid->horizontalHeader()->setStretchLastSection(true);
        shell->show();
        QCoreApplication::processEvents();
        // At 200 % the expected font is 9 * 200 / 100 = 18 points and the large icons 32 * 200 /
        // 100 = 64 pixels.
        EXPECT_EQ(shell->ribbon->font().pointSize(), 9 * scale / 100);
        EXPECT_EQ(shell->ribbon->largeIconSize(), 32 * scale / 100);
        const QString path = folder.path(QLatin1String(file));
        ASSERT_TRUE(shell->grab().save(path));
        // grab() yields device pixels, so a window of 900 by 560 at ratio 2 saves an image of 1800
        // by 1120.
        EXPECT_EQ(QImage(path).size(), shell->size() * shell->devicePixelRatio());
        // The window is destroyed and unregistered before the next scale, so each pass builds a
        // fresh shell under the new FormScale.
        delete shell;
        SetMainForm(nullptr);
    }
    DataSystem = nullptr;
}

}  // namespace

}  // namespace qv::test
