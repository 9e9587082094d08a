/*
 * Drives the grid's popup menu against an item table and checks what each command leaves behind.
 * It covers the load-all toggle and its disabled state, and a layout stored to an ini file,
 * restored onto a fresh grid and then reset. It also checks that stored columns match only by
 * exact name, and that exports get the right file names and ask before replacing a file. Each test
 * makes its grid through the GridTest fixture and keeps its files in a per-test temporary
 * directory.
 */
#include "framework/core/AppEnvironment.h"
#include "framework/core/IniFile.h"
#include "tests/support/RecordingMessageBoxes.h"
#include "tests/support/TempDataDir.h"
#include "tests/widgets/grid/GridTest.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QTimer>

namespace qv {
namespace {

class GridMenuTest : public test::GridTest {
protected:
    test::TempDataDir m_dir;
};

TEST_P(GridMenuTest, LoadAllRecordsSwitchesBetweenAWindowAndEveryRecord)
{
    auto grid = newGrid();
    QAction *item = grid->menuItem(TscxGrid::LoadAllRecordsTag);
    // The first round turns loading of all records on and the second turns it off again. Each
    // round shows the menu again and expects the check mark, the table's fetching of every record
    // and the header's sort indicator to agree with the new state.
    for (const bool loaded : {true, false}) {
        grid->popMenuClick(TscxGrid::LoadAllRecordsTag);
        grid->popMenuPop();
        EXPECT_EQ(item->isChecked(), loaded);
        EXPECT_EQ(table->fetchAll(), loaded);
        EXPECT_EQ(grid->horizontalHeader()->isSortIndicatorShown(), loaded);
    }
    // With AlwaysLoadAllRecords set, the next time the menu is shown the item must be disabled
    // instead of toggleable.
    grid->AlwaysLoadAllRecords = true;
    grid->popMenuPop();
    EXPECT_FALSE(item->isEnabled());
}

TEST_P(GridMenuTest, StoredLayoutBringsColumnsAndSwitchesBack)
{
    const QString file = m_dir.path(QStringLiteral("QV3Grid.ini"));
    {
        // This grid lives only inside the block, so it is destroyed before the second grid
        // restores from the file.
        auto grid = newGrid();
        QHeaderView &header = *grid->horizontalHeader();
        header.resizeSection(fieldIndex("Description"), 123);
        header.setSectionHidden(fieldIndex("Barcode"), true);
        header.moveSection(header.visualIndex(fieldIndex("Price")), 0);
        grid->popMenuClick(TscxGrid::LockColumnViewTag);
        grid->popMenuClick(TscxGrid::CaseInsensitiveTag);
        QString error;
        // The lock and the case-insensitive option, both clicked above, are stored in the same
        // section, frmItems, as the widths, hidden columns and order.
        ASSERT_TRUE(grid->gStoreToIniFile(file, QStringLiteral("frmItems"), error))
            << error.toStdString();
    }
    auto grid = newGrid();
    const TGridLayout designed = grid->currentLayout();
    grid->gRestoreFromIniFile(file, QStringLiteral("frmItems"));
    const QHeaderView &header = *grid->horizontalHeader();
    EXPECT_EQ(header.sectionSize(fieldIndex("Description")), 123);
    EXPECT_TRUE(header.isSectionHidden(fieldIndex("Barcode")));
    EXPECT_EQ(header.logicalIndex(0), fieldIndex("Price"));
    EXPECT_TRUE(grid->gridIsLocked());
    EXPECT_TRUE(grid->caseInsensitiveFiltering());
    EXPECT_FALSE(header.sectionsMovable());
    EXPECT_EQ(header.sectionResizeMode(0), QHeaderView::Fixed);
    grid->popMenuPop();
    EXPECT_TRUE(grid->menuItem(TscxGrid::LockColumnViewTag)->isChecked());

    // Reset must bring back the layout the grid had before restoring and report a header click on
    // column 0 through OnColumnHeaderClick. It must also leave no Grid*.ini file in TempFolder, or
    // in the system temporary path when TempFolder is empty.
    int clicked = -1;
    grid->OnColumnHeaderClick = [&](int column) { clicked = column; };
    grid->popMenuClick(TscxGrid::ResetColumnsTag);
    EXPECT_EQ(grid->currentLayout(), designed);
    EXPECT_EQ(clicked, 0);
    EXPECT_TRUE(QDir(TempFolder.isEmpty() ? QDir::tempPath() : TempFolder)
                    .entryList({QStringLiteral("Grid*.ini")})
                    .isEmpty());
}

TEST_P(GridMenuTest, StoredColumnsApplyOnlyToTheColumnOfExactlyTheirName)
{
    // Only a column named Code is stored. Although ItemCode ends in Code, no column may take its
    // width, so the restored layout must equal the designed one.
    const QString file = m_dir.path(QStringLiteral("QV3Grid.ini"));
    TGridLayout stored;
    stored.Columns = {{QStringLiteral("Code"), 0, 200, false, TGridLayout::TSortOrder::None}};
    QString error;
    ASSERT_TRUE(StoreGridLayout(file, QStringLiteral("frmItems"), stored, error))
        << error.toStdString();
    auto grid = newGrid();
    const TGridLayout designed = grid->currentLayout();
    grid->gRestoreFromIniFile(file, QStringLiteral("frmItems"));
    EXPECT_EQ(grid->currentLayout(), designed);
}

// The file is written under the chosen name with the format's extension: an HTML page offered as
// .htm is written as .html.
TEST_P(GridMenuTest, ExportsWriteTheChosenNameAndAskBeforeReplacing)
{
    // Records each message box shown and answers confirmations with confirmAnswer.
    test::RecordingMessageBoxes boxes;
    auto grid = newGrid();
    const struct {
        TscxGrid::MenuTag tag;
        const char *name;
        const char *written;
        const char *contains;
    } cases[] = {
        {TscxGrid::ExportHtmlTag, "list.htm", "list.html", "<td>O'Brien</td>"},
        {TscxGrid::ExportHtmlTag, "plain", "plain.html", "<th>ItemCode</th>"},
        {TscxGrid::ExportTextTag, "list.txt", "list.txt", "\tO'Brien\t4\t"},
        {TscxGrid::ExportTextTag, "notes.csv", "notes.txt", "\tO'Brien\t4\t"},
        {TscxGrid::ExportXlsxTag, "list.xlsx", "list.xlsx", "xl/worksheets/sheet1.xml"},
        // The signature of a compound file; XlsExportTest reads the workbook inside.
        {TscxGrid::ExportXlsTag, "list.xls", "list.xls", "\xD0\xCF\x11\xE0"},
        {TscxGrid::ExportXlsTag, "plain", "plain.xls", "\xD0\xCF\x11\xE0"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString chosen = m_dir.path(QString::fromLatin1(c.name));
        const QString written = m_dir.path(QString::fromLatin1(c.written));
        grid->ChooseExportFile = [&](const TGridExportFile &) { return chosen; };
        grid->popMenuClick(c.tag);
        EXPECT_TRUE(m_dir.read(QString::fromLatin1(c.written)).contains(c.contains));
        // The chosen name itself exists only when it equals the written one, so notes.csv and
        // plain are never created. A first export to a fresh name shows no box.
        EXPECT_EQ(QFile::exists(chosen), chosen == written);
        EXPECT_TRUE(boxes.boxes.empty());

        // The written file is overwritten with kept. Answering No leaves it alone and answering
        // Yes replaces it, and each of the two attempts shows one box.
        m_dir.write(QString::fromLatin1(c.written), "kept");
        boxes.confirmAnswer = mrNo;
        grid->popMenuClick(c.tag);
        EXPECT_EQ(m_dir.read(QString::fromLatin1(c.written)), "kept");
        boxes.confirmAnswer = mrYes;
        grid->popMenuClick(c.tag);
        EXPECT_TRUE(m_dir.read(QString::fromLatin1(c.written)).contains(c.contains));
        EXPECT_EQ(boxes.boxes.size(), 2u);
        boxes.boxes.clear();
    }
    // The ten standard items and the added O'Brien make eleven rows plus a header line, hence
    // twelve newlines in the last text export.
    const QByteArray text = m_dir.read(QStringLiteral("list.txt"));
    EXPECT_EQ(text.count('\n'), 12);
}

// As the user meets it: the menu's HTML export, the name the save dialog offers taken as it is.
TEST_P(GridMenuTest, TheHtmlExportOfferedAsHtmIsWrittenAsHtml)
{
    auto grid = newGrid();
    QString offered;
    // A zero-delay timer fires once the modal save dialog runs its event loop. It records the
    // offered name, points the dialog at the temporary directory under the same file name and
    // accepts it. The ASSERT inside only leaves the lambda.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        offered = dialog->selectedFiles().value(0);
        dialog->setDirectory(m_dir.path(QString()));
        dialog->selectFile(QFileInfo(offered).fileName());
        QMetaObject::invokeMethod(dialog, "accept");
    });
    grid->menuItem(TscxGrid::ExportHtmlTag)->trigger();
    EXPECT_EQ(QFileInfo(offered).fileName(), "Grid.htm");
    EXPECT_TRUE(m_dir.read(QStringLiteral("Grid.html")).contains("<th>ItemCode</th>"));
    EXPECT_FALSE(QFile::exists(m_dir.path(QStringLiteral("Grid.htm"))));
}

INSTANTIATE_TEST_SUITE_P(SQLite, GridMenuTest, testing::Values(TEngine::SQLite),
                         test::EngineParamName);

}  // namespace
}  // namespace qv
