#include "tests/widgets/mainform/MainFormTest.h"

#include "framework/db/MemTable.h"
#include "framework/widgets/DataSystem.h"
#include "tests/support/SampleItems.h"

#include <QDir>
#include <QHeaderView>
#include <QImage>
#include <QTemporaryDir>

#include <tuple>

namespace qv::test {

namespace {

// Draws the main window shell into PNG files: into QV_SCREENSHOT_DIR when it is set (the
// pictures of docs/images come from there), else into a folder that goes away.
TEST_F(MainFormTest, MainWindowShellAtOneAndTwoHundredPercent)
{
    QTemporaryDir temporary;
    const QString folder = qEnvironmentVariableIsSet("QV_SCREENSHOT_DIR")
                               ? qEnvironmentVariable("QV_SCREENSHOT_DIR")
                               : temporary.path();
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
        EXPECT_EQ(shell->ribbon->font().pointSize(), 9 * scale / 100);
        EXPECT_EQ(shell->ribbon->largeIconSize(), 32 * scale / 100);
        const QString path = QDir(folder).filePath(file);
        ASSERT_TRUE(shell->grab().save(path));
        EXPECT_EQ(QImage(path).size(), shell->size() * shell->devicePixelRatio());
        delete shell;
        SetMainForm(nullptr);
    }
    DataSystem = nullptr;
}

}  // namespace

}  // namespace qv::test
