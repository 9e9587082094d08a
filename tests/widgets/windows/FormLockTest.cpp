/*
 * Tests locking a window around a grid bound to an in-memory items table, and the status-bar
 * message panel that can lock it. The fixture adds three items keyed by code, hands the table to
 * the sample form as its main grid view and builds a six-panel status bar with panels 4 and 5
 * hidden. A lock disables the window, stops the grid updating, disables the table's controls and
 * sets an override cursor. An unlock undoes all of that and goes back by key to the record that
 * was current at the lock.
 */
#include "tests/widgets/WindowTest.h"

#include "framework/db/MemTable.h"
#include "framework/widgets/controls/TStatusBar.h"
#include "framework/widgets/grid/TGridView.h"

#include <QProgressBar>

#include <memory>

namespace qv::test {

namespace {

// Code is the integer key the grid uses to find the record again after an unlock.
TTableDef ItemsDef()
{
    TTableDef items{"Items", QString(), {}, {}};
    items.Fields = {{"Code", QString(), TFieldKind::Int32, 10, 0, {}, false},
                    {"Name", QString(), TFieldKind::ShortString, 20, 0, {}, false}};
    return items;
}

// A window whose grid shows three items keyed by their code, and the main window's status bar
// with its business, user, wait and message panels at 2 to 5.
class FormLock : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        items = std::make_unique<TMemTable>(ItemsDef());
        items->open();
        for (const auto &[code, name] : {std::pair{10, "Apples"}, {20, "Pears"}, {30, "Plums"}}) {
            items->append();
            items->fieldByName("Code").setAsInteger(code);
            items->fieldByName("Name").setAsString(name);
            items->post();
        }
        // The callback binds the grid to the table with Code as key field and registers it as the
        // form's main view, which the lock messages act on.
        form = newForm(0, [this](TSampleForm &f) {
            f.ui.grdItems->setDataSet(items.get());
            f.ui.grdItems->setKeyFieldNames("Code");
            TsBaseForm::TGridSetup setup;
            setup.mainView = f.ui.grdItems;
            f.setFormGridViews(setup);
        });
        form->show();
        // Six panels give indices 0 to 5; the wait and message panels 4 and 5 start hidden.
        for (int width : {80, 60, 120, 100, 50, 200}) statusBar.addPanel(width);
        statusBar.setPanelVisible(4, false);
        statusBar.setPanelVisible(5, false);
    }
    void TearDown() override
    {
        // The base teardown runs first, so the windows showing the table are gone before the table
        // is freed.
        WindowTest::TearDown();
        items.reset();
    }

    // ASSERT inside a helper ends only the helper, not the calling test.
    void goTo(int code) { ASSERT_TRUE(items->locate("Code", {code})); }
    int currentCode() const { return items->fieldByName("Code").asInteger(); }

    // Usable: enabled, painting, its table's controls live, not counted as updating.
    void expectUsable() const
    {
        EXPECT_FALSE(form->isLocked());
        EXPECT_TRUE(form->isEnabled());
        EXPECT_FALSE(form->isUpdating());
        EXPECT_FALSE(form->ui.grdItems->isUpdating());
        EXPECT_FALSE(items->controlsDisabled());
        // A lock sets an override cursor, and none may remain after an unlock.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }

    std::unique_ptr<TMemTable> items;
    TSampleForm *form = nullptr;
    TStatusBar statusBar;
};

TEST_F(FormLock, OneUnlockUndoesAnyNumberOfLocksAndFindsTheRecordAgain)
{
    goTo(20);
    form->lockForm(form->ui.grdItems);
    // Locking twice and then unlocking once must still leave everything usable.
    form->lockForm(form->ui.grdItems);
    EXPECT_TRUE(form->isLocked());
    EXPECT_FALSE(form->isEnabled());
    EXPECT_TRUE(form->ui.grdItems->isUpdating());
    EXPECT_TRUE(items->controlsDisabled());
    EXPECT_NE(QApplication::overrideCursor(), nullptr);

    // Moving off the record before unlocking checks that the unlock returns to record 20.
    items->first();
    form->unLockForm(form->ui.grdItems);
    expectUsable();
    EXPECT_EQ(currentCode(), 20);
}

TEST_F(FormLock, TheLockMessagesLockTheMainGridAndALockPostsAnEditedMemoryTable)
{
    goTo(30);
    items->edit();
    items->fieldByName("Name").setAsString("Damsons");
    // WM_LOCKFORM locks the main grid and posts the pending edit, so the table is back in Browse
    // with "Damsons" kept.
    SendAppMessage(form, WM_LOCKFORM);
    EXPECT_EQ(items->state(), TDataSetState::Browse);
    EXPECT_TRUE(form->isLocked());
    items->first();
    SendAppMessage(form, WM_UNLOCKFORM);
    expectUsable();
    EXPECT_EQ(items->fieldByName("Name").asString(), "Damsons");
}

TEST_F(FormLock, ARecordThatIsGoneLeavesTheTableWhereTheSearchLeftIt)
{
    goTo(30);
    form->lockForm(form->ui.grdItems);
    // The record locked on is deleted, so the unlock cannot find code 30, and the table stays on
    // code 10, where first() left it.
    items->deleteRecord();
    items->first();
    form->unLockForm(form->ui.grdItems);
    expectUsable();
    EXPECT_EQ(currentCode(), 10);
}

TEST_F(FormLock, TheMessagePanelLocksTheWindowUnlessItIsAMessageOnly)
{
    MainStatusBar = &statusBar;
    CompanyPanelIndex = 2;
    goTo(20);
    // The message hides the business and user panels, shows panel 4 and the text in panel 5 on a
    // red background (0x0000FF in BGR), shows the progress bar and locks the window.
    form->updateBottomMessagePanel("Printing labels", 0x0000FF, true, false);
    EXPECT_FALSE(statusBar.isPanelVisible(2));
    EXPECT_FALSE(statusBar.isPanelVisible(3));
    EXPECT_TRUE(statusBar.isPanelVisible(4));
    EXPECT_EQ(statusBar.panelText(5), "Printing labels");
    EXPECT_EQ(statusBar.panelBackground(5), QColor(Qt::red));
    EXPECT_FALSE(statusBar.progressBar()->isHidden());
    EXPECT_LE(statusBar.progressBar()->width(), 300);
    EXPECT_TRUE(form->isLocked());

    items->last();
    // Empty text restores the panels, hides the progress bar, unlocks the window and finds record
    // 20 again even though last() moved away.
    form->updateBottomMessagePanel(QString(), 0, false, false);
    EXPECT_TRUE(statusBar.isPanelVisible(2));
    EXPECT_FALSE(statusBar.isPanelVisible(5));
    EXPECT_TRUE(statusBar.progressBar()->isHidden());
    expectUsable();
    EXPECT_EQ(currentCode(), 20);

    // A message-only update shows its text without locking the window.
    form->updateBottomMessageOnlyPanel("Scanner ready");
    EXPECT_EQ(statusBar.panelText(5), "Scanner ready");
    EXPECT_FALSE(form->isLocked());
    form->updateBottomMessagePanel(QString(), 0, false, true);
    expectUsable();
}

TEST_F(FormLock, WithoutAMainStatusBarTheMessagePanelDoesNothing)
{
    MainStatusBar = &statusBar;
    // A negative CompanyPanelIndex makes the panel update do nothing: no lock, and the panels and
    // progress bar stay as they were.
    CompanyPanelIndex = -1;
    form->updateBottomMessagePanel("Printing labels", 0, true, false);
    EXPECT_FALSE(form->isLocked());
    EXPECT_TRUE(statusBar.isPanelVisible(2));
    EXPECT_TRUE(statusBar.progressBar()->isHidden());
}

}  // namespace

}  // namespace qv::test
