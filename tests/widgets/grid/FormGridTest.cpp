#include "framework/core/SystemSettings.h"
#include "framework/db/DataSetModel.h"
#include "framework/widgets/base/AppMessage.h"
#include "framework/widgets/base/FormGlobals.h"
#include "framework/widgets/controls/TDBEdit.h"
#include "framework/widgets/controls/TStatusBar.h"
#include "framework/widgets/grid/TDBFindDlg.h"
#include "framework/widgets/windows/TsBaseChildForm.h"
#include "tests/support/RecordingMessageBoxes.h"
#include "tests/support/TempDataDir.h"
#include "tests/widgets/grid/GridTest.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

namespace qv {
namespace {

// A list window: one grid over the items and a find dialog, set up as windows set them up.
class TListForm : public TsBaseChildForm {
public:
    explicit TListForm(TTable *items)
    {
        setObjectName(QStringLiteral("frmItems"));
        auto *box = new QVBoxLayout(this);
        grid = new TscxGrid(this);
        grid->setDataSet(items);
        grid->setKeyFieldNames(QStringLiteral("LabelNo"));
        box->addWidget(grid);
        finder = new TDBFindDlg(this);
        finder->setTableName(items);
    }

    TscxGrid *grid;
    TDBFindDlg *finder;

protected:
    void processBeforeCreate() override
    {
        TGridSetup setup;
        setup.mainView = grid;
        setup.createStatusBar = true;
        setFormGridViews(setup);
        setFormDetails(nullptr, finder);
    }
};

class FormGridTest : public test::GridTest {
protected:
    void SetUp() override
    {
        test::GridTest::SetUp();
        AppSystemSettings = TAppSystemSettings();
        GridIniFileName = m_dir.path(QStringLiteral("QV3Grid.ini"));
    }
    void TearDown() override
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        GridIniFileName.clear();
        test::GridTest::TearDown();
    }

    TListForm *newForm()
    {
        auto *form = new TListForm(table.get());
        form->create();
        return form;
    }

    test::TempDataDir m_dir;
    test::RecordingMessageBoxes m_boxes;
};

TEST_P(FormGridTest, TheLayoutIsStoredOnCloseAndRestoredWithTheSettingsFilterCase)
{
    const int description = fieldIndex("Description");
    QPointer<TListForm> form = newForm();
    form->grid->horizontalHeader()->resizeSection(description, 157);
    form->grid->popMenuClick(TscxGrid::LockColumnViewTag);
    form->show();
    ASSERT_TRUE(form->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(form.isNull());

    for (const bool caseInsensitive : {false, true}) {
        AppSystemSettings.GridFilterCaseInsensitive = caseInsensitive;
        std::unique_ptr<TListForm> reopened(newForm());
        EXPECT_EQ(reopened->grid->horizontalHeader()->sectionSize(description), 157);
        EXPECT_TRUE(reopened->grid->gridIsLocked());
        EXPECT_EQ(reopened->grid->caseInsensitiveFiltering(), caseInsensitive);
        // The grid's reset still goes back to the designed layout, not the stored one.
        reopened->grid->popMenuClick(TscxGrid::ResetColumnsTag);
        EXPECT_NE(reopened->grid->horizontalHeader()->sectionSize(description), 157);
    }
}

TEST_P(FormGridTest, ALayoutThatCannotBeStoredIsReportedOnceAndTheWindowStillCloses)
{
    GridIniFileName = m_dir.path(QStringLiteral("missing/QV3Grid.ini"));
    QPointer<TListForm> form = newForm();
    form->show();
    EXPECT_TRUE(form->close());
    ASSERT_EQ(m_boxes.boxes.size(), 1u);
    EXPECT_EQ(m_boxes.boxes[0].heading, "Ini file cannot be saved.");
    EXPECT_TRUE(m_boxes.boxes[0].message.contains(GridIniFileName))
        << m_boxes.boxes[0].message.toStdString();
}

// The filter panel is the last of the window's status bar and takes the rest of its width, so
// that what filters can be read.
TEST_P(FormGridTest, TheStatusBarShowsTheWholeFilter)
{
    std::unique_ptr<TListForm> form(newForm());
    form->resize(900, 300);
    form->show();
    QApplication::setActiveWindow(form.get());
    form->grid->setColumnFilterValue(fieldIndex("Description"), QStringLiteral("widget"));
    QCoreApplication::processEvents();
    const TStatusBar &bar = *form->statusBar();
    ASSERT_FALSE(MessageText.isEmpty());
    EXPECT_EQ(bar.panelText(2), MessageText);
    EXPECT_GE(bar.panelWidth(2), QFontMetrics(bar.panelFont(2)).horizontalAdvance(MessageText));
}

TEST_P(FormGridTest, ClosingDuringAFindWaitsForTheSearchThenCloses)
{
    QPointer<TListForm> form = newForm();
    form->show();
    form->finder->setFindText(QStringLiteral("no such text"));
    bool refusedWhileSearching = false;
    QTimer::singleShot(0, form->finder, [&] { refusedWhileSearching = !form->close(); });
    form->finder->findNext();
    EXPECT_TRUE(refusedWhileSearching);
    ASSERT_FALSE(form.isNull());
    QCoreApplication::sendPostedEvents(form);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());
    EXPECT_FALSE(table->controlsDisabled());
}

TEST_P(FormGridTest, TheFocusedRowAndTheCurrentRecordFollowEachOther)
{
    auto grid = newGrid();
    int changes = 0;
    QObject::connect(grid.get(), &TGridView::focusedRecordChanged, [&] { ++changes; });
    grid->setCurrentIndex(grid->model()->index(3, 0));
    EXPECT_EQ(table->recNo(), 4);
    EXPECT_EQ(changes, 1);

    table->last();
    EXPECT_EQ(grid->currentIndex().row(), table->recNo() - 1);
    EXPECT_EQ(changes, 2);

    // The rows read again: the same record keeps the focus, and that is no change.
    table->refresh();
    QCoreApplication::processEvents();
    EXPECT_EQ(grid->currentIndex().row(), table->recNo() - 1);
    EXPECT_EQ(changes, 2);

    // Another user added a record: once the rows are read again the focus is back on the record.
    insert({{"y", "Added", 4}});
    table->refresh();
    // The rows are read again when the events are handled; the focus follows in the next round.
    for (int round = 0; round < 2; ++round) QCoreApplication::processEvents();
    EXPECT_EQ(grid->model()->rowCount(), 12);
    EXPECT_EQ(grid->currentIndex().row(), table->recNo() - 1);
}

// Once the user's move has been shown, the grid reads the rows beyond the focused row's block,
// so that the next moves do not wait for a read; one block each time the events are handled, so
// that a key pressed meanwhile does not wait for both.
TEST_P(FormGridTest, AfterAMoveTheRowsBeyondTheFocusedBlockAreReadAhead)
{
    auto grid = newGrid();
    auto *model = qobject_cast<TDataSetModel *>(grid->model());
    ASSERT_TRUE(model);
    model->setBlockSize(4);
    const int description = fieldIndex("Description");
    grid->setCurrentIndex(grid->model()->index(5, description));
    for (int step = 0; step < 2; ++step) QCoreApplication::processEvents();
    exec("UPDATE \"Items\" SET \"Description\" = 'changed'");
    // Rows 0-3 and 8-10 lie in the blocks beside the focused one (4-7).
    for (const int row : {0, 3, 8, 10})
        EXPECT_NE(model->data(model->index(row, description)).toString(), "changed") << row;
}

// The first key typed into an editor of an empty table starts a new record; the grid showing
// that record's row must leave it unsaved, for the user to go on typing, post or cancel.
TEST_P(FormGridTest, TypingIntoAnEmptyTableStartsANewRecordThatIsNotSavedYet)
{
    exec(QStringLiteral("DELETE FROM \"Items\""));
    table->refresh();
    ASSERT_TRUE(table->isEmpty());
    QWidget window;
    auto *box = new QVBoxLayout(&window);
    auto *editor = new TDBEdit(&window);
    editor->setDataSource(table.get());
    editor->setDataField(QStringLiteral("Description"));
    box->addWidget(editor);
    TscxGrid *grid = newGrid().release();
    grid->setParent(&window);
    box->addWidget(grid);
    window.show();
    QApplication::setActiveWindow(&window);
    editor->setFocus();

    QTest::keyClicks(editor, QStringLiteral("Bolts"));
    for (int round = 0; round < 3; ++round) QCoreApplication::processEvents();

    EXPECT_EQ(table->state(), TDataSetState::Insert);
    EXPECT_EQ(editor->text(), QStringLiteral("Bolts"));
    EXPECT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM \"Items\"")), QVariantList{0});
    table->cancel();
}

QV_INSTANTIATE_ON_BOTH_ENGINES(FormGridTest);

}  // namespace
}  // namespace qv
