/*
 * Drives a find dialog over a ten-record in-memory table and checks where each search leaves the
 * current record, which confirmation boxes it raises and how often AfterFind fires. The fixture
 * wires up three things: a scroll counter, a close-message counter on the owner window and a
 * recording message-box double. With them each test can also check that a search hands the table
 * back with its controls enabled and its scroll handler restored. Actions that must happen
 * mid-search are queued on a zero-delay timer, which only fires once the search pumps messages.
 * Close requests posted to the owner are counted after the posted events are delivered.
 */
#include "framework/db/DatabaseError.h"
#include "framework/db/MemTable.h"
#include "framework/widgets/base/AppMessage.h"
#include "framework/widgets/grid/TDBFindDlg.h"
#include "framework/widgets/services/AppExceptionHandler.h"
#include "tests/support/RecordingMessageBoxes.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QCoreApplication>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace qv::test {

namespace {

// Counts the WM_CLOSEFORM messages its window receives.
class CloseFormCounter : public QObject {
public:
    // Returns false for every event, so counting never keeps a message from the owner.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (const TAppMessage *message = TAppMessage::from(event);
            message && message->number() == WM_CLOSEFORM)
            ++count;
        return false;
    }
    int count = 0;
};

class FindDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        TTableDef def{"Items", QString(), {}, {}};
        def.Fields = {{"Code", QString(), TFieldKind::Int32, 10, 0, {}, false},
                      {"Name", QString(), TFieldKind::ShortString, 20, 0, {}, false},
                      {"Price", QString(), TFieldKind::Double, 10, 2, {}, false}};
        table = std::make_unique<TMemTable>(def);
        table->open();
        // Hits for "ab" in records 3 (Name) and 7 (Price as text is no hit, Name is).
        for (int i = 1; i <= 10; ++i) {
            table->append();
            table->fieldByName("Code").setAsInteger(i);
            table->fieldByName("Name").setAsString(i == 3 ? "CAB" : i == 7 ? "slab" : "item");
            table->fieldByName("Price").setAsFloat(i * 1.25);
            table->post();
        }
        // The table starts on record 1, so a downward search begins at the top.
        table->first();
        // Counting scrolls lets expectRestored tell whether the search put the AfterScroll handler
        // back.
        table->AfterScroll = [this](TDataSet &) { ++scrolls; };
        // The filter sits on the owner because that is where the dialog's close request is posted.
        owner.installEventFilter(&closeForms);
        // The owner is the dialog's parent and deletes it; the fixture keeps only a raw pointer.
        dialog = new TDBFindDlg(&owner);
        dialog->setTableName(table.get());
        dialog->setFindText("ab");
        dialog->AfterFind = [this](TDBFindDlg &) { ++afterFinds; };
    }

    // Runs the action once the search has started, from inside its message pump.
    void duringSearch(std::function<void()> action)
    {
        // The dialog is the timer's context, so the action runs the next time events are
        // processed, which during findNext is the search's own message pump.
        QTimer::singleShot(0, dialog, std::move(action));
    }

    // Checks that the search handed the table back: controls enabled, and one next() raising
    // exactly one AfterScroll.
    void expectRestored()
    {
        EXPECT_FALSE(table->controlsDisabled());
        scrolls = 0;
        table->next();
        EXPECT_EQ(scrolls, 1) << "the scroll handler is back";
    }

    RecordingMessageBoxes boxes;
    QWidget owner;
    CloseFormCounter closeForms;
    std::unique_ptr<TMemTable> table;
    TDBFindDlg *dialog = nullptr;
    int scrolls = 0;
    int afterFinds = 0;
};

TEST_F(FindDialog, WalksFromHitToHitAndOffersToStartAgain)
{
    struct Press {
        int answer;
        int recNo;
        size_t boxes;
    };
    // Traced from record 1, the hits are 3 and then 7. The third press finds nothing below 7 and
    // asks once; Yes restarts at the top and lands on 3. The fifth press asks again, and No leaves
    // the table on record 1.
    const Press presses[] = {
        {mrYes, 3, 0}, {mrYes, 7, 0}, {mrYes, 3, 1}, {mrYes, 7, 1}, {mrNo, 1, 2}};
    for (const Press &press : presses) {
        boxes.confirmAnswer = press.answer;
        dialog->findNext();
        EXPECT_EQ(table->recNo(), press.recNo);
        ASSERT_EQ(boxes.boxes.size(), press.boxes);
    }
    EXPECT_EQ(boxes.boxes.back().message,
              "Text \"ab\" is not Found, \nwould you like to continue from first record");
    // Five presses plus the one restarted search make six.
    EXPECT_EQ(afterFinds, 6) << "the answered Yes searches again";
    expectRestored();
}

TEST_F(FindDialog, MatchesAnyFieldsTextIgnoringCase)
{
    struct Case {
        const char *text;
        bool down;
        int startRecNo;
        int recNo;
    };
    // "7" finds the Price 3.75 of record 3 as text; upwards without a hit ends on the first
    // record, unasked.
    const Case cases[] = {{"CaB", true, 1, 3},
                          {"12", true, 1, 10},
                          {"7", true, 1, 3},
                          {"ab", false, 6, 3},
                          {"zz", false, 5, 1}};
    // Each case repositions the table and uses a fresh dialog on the stack, so no earlier hit or
    // direction carries over. moveBy(n - 1) from the first record lands on record n. The text "12"
    // occurs only in record 10's Price of 12.5.
    for (const Case &c : cases) {
        table->first();
        table->moveBy(c.startRecNo - 1);
        TDBFindDlg fresh(&owner);
        fresh.setTableName(table.get());
        fresh.setFindText(QString::fromLatin1(c.text));
        fresh.setDown(c.down);
        fresh.findNext();
        EXPECT_EQ(table->recNo(), c.recNo) << c.text;
        EXPECT_TRUE(boxes.boxes.empty()) << c.text;
    }
}

TEST_F(FindDialog, StartsFromTheFirstRecordWhenTheTableStandsAtItsEnd)
{
    table->last();
    // Stepping past the last record is what sets eof; the search then starts from the first record
    // and reaches the first hit.
    table->next();
    ASSERT_TRUE(table->eof());
    dialog->findNext();
    EXPECT_EQ(table->recNo(), 3);
}

TEST_F(FindDialog, DoesNothingWithoutRecordsToSearch)
{
    dialog->setDown(false);
    table->first();  // begin-of-table: an upward search visits nothing
    dialog->findNext();
    // The upward search that visits nothing still counts as one find and leaves the table where it
    // was.
    EXPECT_EQ(afterFinds, 1);
    EXPECT_EQ(table->recNo(), 1);

    // A closed table and then no table at all both return before searching, adding neither an
    // AfterFind call nor a box.
    table->close();
    dialog->findNext();
    dialog->setTableName(nullptr);
    dialog->findNext();
    EXPECT_EQ(afterFinds, 1);
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(FindDialog, ADialogClosedEarlierDoesNotStopTheNextSearch)
{
    // Rejecting the dialog while no search runs must not count against the next search.
    dialog->execute();
    dialog->reject();
    dialog->findNext();
    EXPECT_EQ(table->recNo(), 3);
}

TEST_F(FindDialog, ClosingTheDialogStopsTheSearchQuietly)
{
    // Rejecting mid-search ends it without a hit: the table stays on record 1, nothing is asked,
    // and AfterFind still fires once.
    duringSearch([this] { dialog->reject(); });
    dialog->findNext();
    EXPECT_EQ(table->recNo(), 1);
    EXPECT_FALSE(dialog->found());
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(afterFinds, 1);
    expectRestored();
}

TEST_F(FindDialog, FindNextDuringASearchIsIgnored)
{
    duringSearch([this] {
        // The nested call comes while the first search is still running and is dropped, so only
        // one search reaches record 3 and AfterFind fires once.
        EXPECT_TRUE(dialog->searching());
        dialog->findNext();
    });
    dialog->findNext();
    EXPECT_EQ(table->recNo(), 3);
    EXPECT_EQ(afterFinds, 1);
    expectRestored();
}

TEST_F(FindDialog, AClosingOwnerIsClosedOnceTheSearchStopsWithTheGridRestored)
{
    // The owner's close waits until the search has restored the grid. One WM_CLOSEFORM is then
    // posted, and sendPostedEvents delivers it to the counter. A search ended this way does not
    // fire AfterFind.
    duringSearch([this] { dialog->ownerClosing(); });
    dialog->findNext();
    QCoreApplication::sendPostedEvents(&owner);
    EXPECT_EQ(closeForms.count, 1);
    EXPECT_EQ(afterFinds, 0);
    expectRestored();
}

TEST_F(FindDialog, AFailingMoveEndsTheSearchAndLetsTheOwnerCloseLater)
{
    // Leaving a modified record posts it, so the refusing BeforePost turns the search's first move
    // into an exception out of findNext. searching() must still be false afterwards.
    table->edit();
    table->fieldByName("Name").setAsString("edited");
    table->BeforePost = [](TDataSet &) { throw EDatabaseError("Refused."); };
    EXPECT_THROW(dialog->findNext(), EDatabaseError);
    EXPECT_FALSE(dialog->searching());

    // A close that the owner refused once leaves later searches alone.
    table->BeforePost = nullptr;
    // Discarding the edit lets the next search move freely.
    table->cancel();
    duringSearch([this] { dialog->ownerClosing(); });
    dialog->findNext();
    QCoreApplication::sendPostedEvents(&owner);
    ASSERT_EQ(closeForms.count, 1);
    // After the close was posted once, a further search from record 1 must still find a hit and
    // must not post another close.
    table->first();
    dialog->findNext();
    QCoreApplication::sendPostedEvents(&owner);
    EXPECT_EQ(closeForms.count, 1);
    EXPECT_TRUE(dialog->found());
}

// The controls read the records again as the search gives them back; a failure there is shown
// and the search ends as usual, rather than ending the program from a destructor.
TEST_F(FindDialog, AFailureOfTheControlsAsTheSearchEndsIsShown)
{
    // The throwing slot runs, with the owner as context, whenever the dataset resets; here that is
    // the queued refresh in the middle of the search.
    const QMetaObject::Connection failing =
        QObject::connect(table.get(), &TDataSet::dataReset, &owner,
                         [] { throw EDatabaseError("The records cannot be read."); });
    duringSearch([this] { table->refresh(); });
    dialog->findNext();
    // After disconnecting, later resets of the table no longer throw.
    QObject::disconnect(failing);
    // findNext returned normally, so the exception was kept pending; this call shows it through
    // the recording boxes.
    ShowPendingExceptionBoxes();
    EXPECT_FALSE(dialog->searching());
    EXPECT_EQ(table->recNo(), 3);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].message, "The records cannot be read.");
    EXPECT_FALSE(table->controlsDisabled());
}

TEST_F(FindDialog, ADatasetFreedDuringTheSearchEndsIt)
{
    // Freeing the table mid-search ends the search, posts one close to the owner and clears the
    // dialog's table pointer.
    duringSearch([this] { table.reset(); });
    dialog->findNext();
    QCoreApplication::sendPostedEvents(&owner);
    EXPECT_EQ(closeForms.count, 1);
    EXPECT_EQ(dialog->tableName(), nullptr);
}

TEST_F(FindDialog, CtrlFOpensTheDialogOverAnOpenTableOnly)
{
    // The find action carries Ctrl+F and is added to the owner's actions, so the shortcut is
    // reachable from the owner window.
    EXPECT_EQ(dialog->findAction()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F));
    EXPECT_TRUE(owner.actions().contains(dialog->findAction()));
    table->close();
    // With the table closed the action does nothing; once the table is open it shows the dialog,
    // which reject hides again.
    dialog->findAction()->trigger();
    EXPECT_FALSE(dialog->isVisible());
    table->open();
    dialog->findAction()->trigger();
    EXPECT_TRUE(dialog->isVisible());
    dialog->reject();
}

TEST_F(FindDialog, CaptionNamesTheTable)
{
    dialog->setTableDescription("Items");
    // execute builds the caption from the description set before it.
    dialog->execute();
    EXPECT_EQ(dialog->windowTitle(), "Find in Items");
    dialog->reject();
}

}  // namespace

}  // namespace qv::test
