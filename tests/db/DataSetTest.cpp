/*
 * Tests a windowed table cursor, run once per engine through the parameterised fixture, on the
 * rows that `insert(standardItems())` puts in most tests. The cursor is reached through
 * `openItems` (an index name and a window size), `walk` and `labelNo`. The tests cover index order
 * in both directions, moves and end flags, the empty table, the order of events and when an edit
 * is posted, deletes, new records, exact value round trips, NUL stripping, refused posts, field
 * checks, control notifications, failed reads, fetch-all and refresh. Most tests are tables of
 * cases, each under a `SCOPED_TRACE`. Cases that write rows put them back with `exec`, so the next
 * case starts from the same data.
 */
#include "framework/core/DateTime.h"
#include "framework/db/DatabaseError.h"
#include "tests/db/ItemTableTest.h"

#include <functional>

namespace qv {
namespace {

using test::ItemTableTest;

// Adds nothing to `ItemTableTest`; it gives the `TEST_P` cases their own suite name, which the
// instantiation at the end of the file runs on both engines.
class DataSetTest : public ItemTableTest {};

TEST_P(DataSetTest, EveryOrderReadsTheSameBothWaysAcrossWindowBorders)
{
    insert(standardItems());
    // Each case pairs an index name with the `LabelNo` order expected under it; the empty name
    // gives the order by `LabelNo` itself.
    const struct {
        const char *index;
        std::vector<int> order;
    } cases[] = {
        {"", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        // Lower case before upper at the same letters, equal codes by number, nulls last.
        {"Item Code", {4, 2, 9, 1, 5, 7, 6, 10, 3, 8}},
        // "Widget" and "widget" are one key; the number decides.
        {"Description", {9, 5, 2, 3, 10, 6, 7, 8, 1, 4}},
        {"Category", {9, 1, 5, 3, 4, 2, 7, 6, 10, 8}},
    };
    for (const auto &c : cases) {
        // Windows of 1, 2 and 3 spread the ten rows over several windows, so each walk crosses
        // window borders; 100 holds all ten at once.
        for (int window : {1, 2, 3, 100}) {
            SCOPED_TRACE(testing::Message() << c.index << ", window " << window);
            auto table = openItems(QString::fromLatin1(c.index), window);
            EXPECT_EQ(walk(*table), c.order);
            // The backward walk starts from `last()` and must give the forward order reversed, so
            // reads in both directions agree across borders.
            table->last();
            const std::vector<int> backwards = walk(*table, true);
            EXPECT_EQ(std::vector<int>(backwards.rbegin(), backwards.rend()), c.order);
            // The record count must not depend on how many windows have been read.
            EXPECT_EQ(table->recordCount(), 10);
        }
    }
}

TEST_P(DataSetTest, MovesByDistancesAndKeepsPositionAndEnds)
{
    insert(standardItems());
    // A window of 3 makes moves such as by 4, by -3 and by 7 leave the window the cursor is in.
    auto table = openItems({}, 3);
    TTable &t = *table;
    // Each step holds a move and the `LabelNo`, `bof` and `eof` expected after it. A move that
    // overshoots is clamped and sets the end flag, for example by -20 lands on 1 with `bof`. A
    // move that only reaches an end does not set it: from 10, by -9 lands on 1 with `bof` false,
    // then by 7 reaches 8 and by -5 reaches 3.
    const struct {
        const char *step;
        std::function<void()> move;
        int labelNo;
        bool bof;
        bool eof;
    } steps[] = {
        {"open", [] {}, 1, true, false},
        {"next", [&] { t.next(); }, 2, false, false},
        {"by 4", [&] { t.moveBy(4); }, 6, false, false},
        {"by -3", [&] { t.moveBy(-3); }, 3, false, false},
        {"last", [&] { t.last(); }, 10, false, true},
        {"next at the end", [&] { t.next(); }, 10, false, true},
        {"prior", [&] { t.prior(); }, 9, false, false},
        {"by -20", [&] { t.moveBy(-20); }, 1, true, false},
        {"by 20", [&] { t.moveBy(20); }, 10, false, true},
        {"by -9", [&] { t.moveBy(-9); }, 1, false, false},
        {"by 7", [&] { t.moveBy(7); }, 8, false, false},
        {"by -5", [&] { t.moveBy(-5); }, 3, false, false},
        {"first", [&] { t.first(); }, 1, true, false},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.step);
        s.move();
        EXPECT_EQ(labelNo(t), s.labelNo);
        // In the default order `LabelNo` runs 1 to 10, so the record number must equal it.
        EXPECT_EQ(t.recNo(), s.labelNo);
        EXPECT_EQ(t.bof(), s.bof);
        EXPECT_EQ(t.eof(), s.eof);
    }
}

TEST_P(DataSetTest, EmptyTableHasNoRecordAndEditInserts)
{
    auto table = openItems();
    EXPECT_TRUE(table->isEmpty());
    EXPECT_TRUE(table->bof() && table->eof());
    EXPECT_EQ(table->recordCount(), 0);
    EXPECT_EQ(table->recNo(), 0);
    // Moving on an empty table must not throw.
    table->next();
    table->last();
    EXPECT_TRUE(table->fieldByName("ItemCode").isNull());
    // With no record to edit, `edit()` starts an insert instead.
    table->edit();
    EXPECT_EQ(table->state(), TDataSetState::Insert);
    // The new record already carries the field's default, before anything is typed.
    EXPECT_TRUE(table->fieldByName("InStock").asBoolean()) << "the field's default";
    table->deleteRecord();
    EXPECT_EQ(table->state(), TDataSetState::Browse) << "nothing stored yet: only a cancel";
    // With no record and no pending insert, a delete has nothing to act on and must throw.
    EXPECT_THROW(table->deleteRecord(), EDatabaseError);
}

// The events each operation runs, in order.
TEST_P(DataSetTest, EventsRunInOrderAndMovingOffAnEditPostsIt)
{
    insert(standardItems());
    const struct {
        const char *name;
        std::function<void(TTable &)> act;
        // `events` are the handlers' names in the order they fired. `stored` is read from the
        // database afterwards, so it shows whether a post reached the table.
        QStringList events;
        // Description of LabelNo 1 afterwards, as stored.
        const char *stored;
    } cases[] = {
        {"append and post",
         [](TTable &t) {
             // An append scrolls to the new record, so the scroll events wrap `OnNewRecord`. The
             // new row does not touch `LabelNo` 1, whose description stays "Widget".
             t.append();
             t.fieldByName("Description").setAsString("new");
             t.post();
         },
         {"BeforeScroll", "OnNewRecord", "AfterScroll", "BeforePost", "AfterPost"},
         "Widget"},
        {"edit, then next posts first",
         [](TTable &t) {
             t.edit();
             t.fieldByName("Description").setAsString("changed");
             // Moving off a modified record posts it first, so the post events come before the
             // scroll events.
             t.next();
         },
         {"BeforePost", "AfterPost", "BeforeScroll", "AfterScroll"},
         "changed"},
        {"an untouched new record is dropped on scroll",
         [](TTable &t) {
             t.append();
             // The appended record was never modified, so leaving it cancels it (`AfterCancel`)
             // instead of posting, and nothing is stored.
             t.next();
         },
         {"BeforeScroll", "OnNewRecord", "AfterScroll", "AfterCancel", "BeforeScroll",
          "AfterScroll"},
         "Widget"},
        {"cancel restores",
         [](TTable &t) {
             t.edit();
             t.fieldByName("Description").setAsString("dropped");
             // A cancel without a move raises no scroll events, and the buffer shows the stored
             // value again.
             t.cancel();
             EXPECT_EQ(t.fieldByName("Description").asString(), "Widget");
         },
         {"AfterCancel"},
         "Widget"},
        {"locate that finds",
         [](TTable &t) { t.locate("ItemCode", {"D"}); },
         {"BeforeScroll", "AfterScroll"},
         "Widget"},
        {"locate that misses", [](TTable &t) { t.locate("ItemCode", {"none"}); }, {}, "Widget"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh table per case keeps one case's state and handlers out of the next.
        auto table = openItems();
        QStringList events;
        // Builds a handler that appends its name. `events` is captured by reference and outlives
        // every handler, because each table is destroyed within its loop pass.
        auto record = [&events](const char *name) {
            return [&events, name](TDataSet &) { events.append(QString::fromLatin1(name)); };
        };
        table->OnNewRecord = record("OnNewRecord");
        table->BeforePost = record("BeforePost");
        table->AfterPost = record("AfterPost");
        table->AfterCancel = record("AfterCancel");
        // No case deletes, but recording `AfterDelete` makes an unexpected delete show up in the
        // list.
        table->AfterDelete = record("AfterDelete");
        table->BeforeScroll = record("BeforeScroll");
        table->AfterScroll = record("AfterScroll");
        c.act(*table);
        EXPECT_EQ(events, c.events);
        // Every case must end with the cursor in Browse, whether it posted, cancelled or only
        // moved.
        EXPECT_EQ(table->state(), TDataSetState::Browse);
        EXPECT_EQ(column("SELECT \"Description\" FROM \"Items\" WHERE \"LabelNo\" = 1").value(0),
                  QString::fromLatin1(c.stored));
        // Puts `LabelNo` 1 back to "Widget", the value the next case expects to find stored.
        exec("UPDATE \"Items\" SET \"Description\" = 'Widget' WHERE \"LabelNo\" = 1");
    }
}

TEST_P(DataSetTest, OpeningAndClosingTellTheirEvents)
{
    insert(standardItems());
    // The handlers are set before `open()` is called, so `AfterOpen` and the first `AfterScroll`
    // are heard.
    auto table = NewTable(db(), "Items", {}, false);
    QStringList events;
    table->AfterOpen = [&](TDataSet &) { events << "AfterOpen"; };
    table->AfterScroll = [&](TDataSet &) { events << "AfterScroll"; };
    // `BeforeClose` reads the buffer, so it must still see the unposted edit at the moment it
    // runs.
    table->BeforeClose = [&](TDataSet &d) {
        events << "BeforeClose " + d.fieldByName("ItemCode").asString();
    };
    table->open();
    table->edit();
    table->fieldByName("ItemCode").setAsString("unposted");
    table->close();
    EXPECT_EQ(events, QStringList({"AfterOpen", "AfterScroll", "BeforeClose unposted"}));
    // "b1" is the stored code of `LabelNo` 1: closing discards the edit without posting it.
    EXPECT_EQ(column("SELECT \"ItemCode\" FROM \"Items\" WHERE \"LabelNo\" = 1").value(0), "b1")
        << "closing drops an unposted edit";
}

TEST_P(DataSetTest, AClosingHandlerThatFailsDoesNotEndTheProgramWhenTheTableIsDestroyed)
{
    insert(standardItems());
    auto table = NewTable(db(), "Items", {}, false);
    // The handler throws on every close, including the one the destructor makes.
    table->BeforeClose = [](TDataSet &) { throw EDatabaseError(QStringLiteral("control gone")); };
    table->open();
    // Destroying the table closes it. A destructor is `noexcept` by default, so an exception
    // escaping it would call `std::terminate`; reaching the next line is the test.
    table.reset();
    SUCCEED() << "the destructor logged the failure instead of terminating";
}

TEST_P(DataSetTest, DeleteMovesToTheNextRecordOrThePriorAtTheEnd)
{
    insert(standardItems());
    auto table = openItems({}, 2);
    QStringList events;
    // From 1 to 4, with a window of 2.
    table->moveBy(3);
    table->AfterDelete = [&](TDataSet &) { events << "AfterDelete"; };
    table->AfterScroll = [&](TDataSet &) { events << "AfterScroll"; };
    // Deleting record 4 leaves the cursor on the next record, 5, and raises `AfterDelete` before
    // `AfterScroll`.
    table->deleteRecord();
    EXPECT_EQ(labelNo(*table), 5);
    EXPECT_EQ(events, QStringList({"AfterDelete", "AfterScroll"}));
    table->last();
    // Record 10 has no next, so the cursor goes to the prior record, 9.
    table->deleteRecord();
    EXPECT_EQ(labelNo(*table), 9);
    EXPECT_EQ(table->recordCount(), 8);
    table->first();
    EXPECT_EQ(walk(*table), (std::vector<int>{1, 2, 3, 5, 6, 7, 8, 9}));
    while (!table->isEmpty()) table->deleteRecord();
    // Once every record is gone the cursor sits at both ends, and the rows are gone from the table
    // itself.
    EXPECT_TRUE(table->bof() && table->eof());
    EXPECT_EQ(column("SELECT COUNT(*) FROM \"Items\"").value(0).toInt(), 0);
}

TEST_P(DataSetTest, NewRecordsGetTheirNumberWhenPostedAndGoToTheirPlace)
{
    insert(standardItems());
    // Ordered by the code index, so a posted record moves to its code's place.
    auto table = openItems("Item Code");
    table->append();
    TField &number = table->fieldByName("LabelNo");
    EXPECT_TRUE(number.isNull());
    // The number is assigned by the database on post, so setting it by hand is refused.
    EXPECT_THROW(number.setAsInteger(99), EDatabaseError);
    table->fieldByName("ItemCode").setAsString("B3");
    table->fieldByName("Description").setAsString("Nail");
    table->post();
    // Eleven, the next number after the ten standard items.
    EXPECT_EQ(number.asInteger(), 11);
    // In the code order, "B3" sorts after both B2 codes and lands seventh.
    EXPECT_EQ(table->recNo(), 7) << "after B2, B2";
    table->next();
    EXPECT_EQ(table->fieldByName("ItemCode").asString(), "c");
    table->insert();
    table->fieldByName("Description").setAsString("Pin");
    table->post();
    EXPECT_EQ(number.asInteger(), 12);
    // With no code, the record sorts last because nulls come last in this index, so it is the
    // twelfth of 12.
    EXPECT_EQ(table->recNo(), 12) << "no code: last";
    EXPECT_TRUE(table->fieldByName("ItemCode").isNull());
}

TEST_P(DataSetTest, ValuesOfEveryKindRoundTripExactly)
{
    auto table = openItems();
    const Currency amount = Currency::fromRaw(922337203685477580);
    // The milliseconds, 999, must survive storage unrounded.
    const TDateTime stamp = EncodeDate(2023, 12, 31) + EncodeTime(23, 59, 58, 999);
    table->append();
    table->fieldByName("Description").setAsString(QStringLiteral("Ünïcödé 𝄞 text"));
    table->fieldByName("Price").setAsCurrency(amount);
    // 0.1 has no exact binary form; the exact equality checks that the stored double comes back
    // bit for bit.
    table->fieldByName("Weight").setAsFloat(0.1);
    table->fieldByName("Stamp").setAsDateTime(stamp);
    table->fieldByName("InStock").setAsBoolean(false);
    // The lowest value a 16-bit integer holds.
    table->fieldByName("Category").setAsInteger(-32768);
    table->post();
    // Closing and reopening makes the asserts read the values back from the database, not from the
    // edit buffer.
    table->close();
    table->open();
    EXPECT_EQ(table->fieldByName("Description").asString(), QStringLiteral("Ünïcödé 𝄞 text"));
    EXPECT_EQ(table->fieldByName("Price").asCurrency(), amount);
    EXPECT_EQ(table->fieldByName("Weight").asFloat(), 0.1);
    EXPECT_EQ(table->fieldByName("Stamp").asDateTime(), stamp);
    EXPECT_FALSE(table->fieldByName("InStock").asBoolean());
    EXPECT_EQ(table->fieldByName("Category").asInteger(), -32768);
    // A field never set stays null.
    EXPECT_TRUE(table->fieldByName("ItemCode").isNull());
}

// PostgreSQL cannot keep a NUL in a text, so neither engine does: a text is stored, found and
// located without it, and the quotes and question marks around it stay plain characters.
TEST_P(DataSetTest, TextsWithANulCharacterAreKeptWithoutItOnBothEngines)
{
    const QString nul(QChar(0));
    auto table = openItems(QStringLiteral("Item Code"));
    table->append();
    table->fieldByName("ItemCode").setAsString(QStringLiteral("x") + nul + QStringLiteral("y"));
    table->fieldByName("Description")
        .setAsString(QStringLiteral("it's") + nul + QStringLiteral(" ?"));
    table->post();
    table->edit();
    // The barcode begins with NUL and holds a quote and a comment mark; all must be kept as plain
    // characters.
    table->fieldByName("Barcode").setAsString(nul + QStringLiteral("'; --"));
    table->post();
    table->close();
    table->open();
    EXPECT_EQ(table->fieldByName("ItemCode").asString(), QStringLiteral("xy"));
    EXPECT_EQ(table->fieldByName("Description").asString(), QStringLiteral("it's ?"));
    EXPECT_EQ(table->fieldByName("Barcode").asString(), QStringLiteral("'; --"));

    // The standard items are added so the search below must pick the stripped record out of
    // others.
    insert(standardItems());
    // The key is given with the NUL and still matches the stored "xy".
    EXPECT_TRUE(table->findKey({QStringLiteral("x") + nul + QStringLiteral("y")}));
    EXPECT_EQ(table->fieldByName("ItemCode").asString(), QStringLiteral("xy"));
    table->first();
    // Case is ignored and the NUL is stripped from the searched value as well.
    EXPECT_TRUE(table->locate(QStringLiteral("Description"),
                              {QStringLiteral("IT'S") + nul + QStringLiteral(" ?")},
                              TLocateOption::CaseInsensitive));
    EXPECT_EQ(table->fieldByName("ItemCode").asString(), QStringLiteral("xy"));
}

// Whatever refuses the post, the record stays in its edit state with the values typed, moving
// off it is refused too, and once mended it posts.
TEST_P(DataSetTest, RefusedPostKeepsTheRecordBeingEdited)
{
    insert(standardItems());
    const struct {
        const char *name;
        std::function<void(TTable &)> spoil;
        std::function<void(TTable &)> mend;
    } cases[] = {
        {"duplicate unique key", [](TTable &t) { t.fieldByName("Barcode").setAsString("BC-Hook"); },
         [](TTable &t) { t.fieldByName("Barcode").setAsString("BC-new"); }},
        {"required field empty", [](TTable &t) { t.fieldByName("Description").clear(); },
         [](TTable &t) { t.fieldByName("Description").setAsString("mended"); }},
        {"BeforePost refuses",
         [](TTable &t) { t.BeforePost = [](TDataSet &) { throw EDatabaseError("refused"); }; },
         [](TTable &t) { t.BeforePost = nullptr; }},
    };
    // Each refusal is tried on an existing record and on an appended one.
    for (bool inserting : {false, true}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << (inserting ? ", inserting" : ", editing"));
            auto table = openItems();
            // Record 2 is the one the cleanup at the end of the loop restores.
            table->next();
            if (inserting) {
                table->append();
                // An appended record needs a description to post, so only the case that clears it
                // makes it fail.
                table->fieldByName("Description").setAsString("typed");
            } else {
                table->edit();
            }
            table->fieldByName("ItemCode").setAsString("typed");
            c.spoil(*table);
            // The state is Edit or Insert, depending on the loop; it must not change when a post
            // is refused.
            const TDataSetState state = table->state();
            // `next()` would post before moving, so it must be refused the same way and leave the
            // cursor on the record.
            for (const auto &attempt : {std::function<void()>([&] { table->post(); }),
                                        std::function<void()>([&] { table->next(); })}) {
                EXPECT_THROW(attempt(), EDatabaseError);
                EXPECT_EQ(table->state(), state);
                EXPECT_EQ(table->fieldByName("ItemCode").asString(), "typed");
            }
            c.mend(*table);
            table->post();
            EXPECT_EQ(table->fieldByName("ItemCode").asString(), "typed");
            // Exactly one stored row: the refused attempts wrote nothing.
            EXPECT_EQ(column("SELECT COUNT(*) FROM \"Items\" WHERE \"ItemCode\" = 'typed'")
                          .value(0)
                          .toInt(),
                      1);
            // Drops appended rows and restores record 2's code, description and barcode, the
            // values the next case expects.
            exec("DELETE FROM \"Items\" WHERE \"LabelNo\" > 10");
            exec(
                "UPDATE \"Items\" SET \"ItemCode\" = 'A1', \"Description\" = 'gadget', "
                "\"Barcode\" = 'BC-gadget' WHERE \"LabelNo\" = 2");
        }
    }
}

TEST_P(DataSetTest, PostOfARecordAnotherUserDeletedFailsAndKeepsTheValues)
{
    insert(standardItems());
    auto table = openItems();
    table->edit();
    table->fieldByName("Description").setAsString("mine");
    exec("DELETE FROM \"Items\" WHERE \"LabelNo\" = 1");
    // The row was deleted under the open edit, so the post finds nothing to update; it throws and
    // keeps the typed values in Edit.
    EXPECT_THROW(table->post(), EDatabaseError);
    EXPECT_EQ(table->state(), TDataSetState::Edit);
    EXPECT_EQ(table->fieldByName("Description").asString(), "mine");
}

TEST_P(DataSetTest, FieldsRefuseChangesOutsideEditAndTextsBeyondTheirSize)
{
    insert(standardItems());
    auto table = openItems();
    TField &code = table->fieldByName("ItemCode");
    // In Browse, setting a field value is refused.
    EXPECT_THROW(code.setAsString("x"), EDatabaseError);
    table->edit();
    try {
        // Sixteen characters, one over the field's size of 15; the error must name the field and
        // the size.
        code.setAsString(QStringLiteral("0123456789ABCDEF"));
        ADD_FAILURE() << "a 16-character code was taken";
    } catch (const EDatabaseError &error) {
        EXPECT_TRUE(error.message().contains("ItemCode")) << qPrintable(error.message());
        EXPECT_TRUE(error.message().contains("15")) << qPrintable(error.message());
    }
    // A refused value leaves the old value in place and does not mark the record modified.
    EXPECT_EQ(code.asString(), "b1");
    EXPECT_FALSE(table->modified());
    EXPECT_THROW(table->fieldByName("NoSuchField"), EDatabaseError);
    // `findField` returns null instead of throwing, and matches names without regard to case.
    EXPECT_EQ(table->findField("nosuchfield"), nullptr);
    EXPECT_EQ(table->findField("itemcode"), &code);
}

TEST_P(DataSetTest, ControlsHearNothingUntilTheLastEnableAndThenOneReset)
{
    insert(standardItems());
    auto table = openItems();
    int resets = 0;
    int records = 0;
    int states = 0;
    QObject::connect(table.get(), &TDataSet::dataReset, [&] { ++resets; });
    QObject::connect(table.get(), &TDataSet::recordChanged, [&] { ++records; });
    QObject::connect(table.get(), &TDataSet::stateChanged, [&] { ++states; });
    int scrolls = 0;
    table->AfterScroll = [&](TDataSet &) { ++scrolls; };

    // Disabling is counted: two disables need two enables before controls hear anything again.
    table->disableControls();
    table->disableControls();
    table->next();
    table->edit();
    table->fieldByName("Description").setAsString("quiet");
    table->post();
    table->enableControls();
    EXPECT_TRUE(table->controlsDisabled());
    // While disabled, no change made above reaches the connected slots.
    EXPECT_EQ(resets + records + states, 0);
    table->enableControls();
    EXPECT_FALSE(table->controlsDisabled());
    // The last enable sends one reset in place of every record and state change made meanwhile.
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(records + states, 0);
    EXPECT_EQ(scrolls, 1) << "events run while controls are disabled";
    // An extra enable does not disable again; the next move then signals normally.
    table->enableControls();
    EXPECT_FALSE(table->controlsDisabled());
    table->next();
    EXPECT_EQ(records, 1);
}

TEST_P(DataSetTest, AReadThatFailsLeavesTheCursorWhereItWas)
{
    insert(standardItems());
    auto table = openItems({}, 2);
    table->next();
    // Renaming the table makes every further read from it fail.
    exec("ALTER TABLE \"Items\" RENAME TO \"Gone\"");
    // With a window of 2 and the cursor on 2, moves of 1 and 5 both need a new read, so both fail.
    for (int distance : {1, 5}) EXPECT_THROW(table->moveBy(distance), EDatabaseError) << distance;
    // A failed move leaves the cursor on the record it started from, clear of both ends.
    EXPECT_EQ(labelNo(*table), 2);
    EXPECT_FALSE(table->bof() || table->eof());
    exec("ALTER TABLE \"Gone\" RENAME TO \"Items\"");
    table->next();
    EXPECT_EQ(labelNo(*table), 3);
    table->moveBy(-2);
    EXPECT_EQ(labelNo(*table), 1);
}

TEST_P(DataSetTest, ReadsEverythingAtOnceWhenAsked)
{
    insert(standardItems());
    auto table = openItems("Description", 2);
    table->moveBy(5);
    // From position 5 in the Description order, which is `LabelNo` 6; switching to reading
    // everything keeps the cursor there.
    table->setFetchAll(true);
    EXPECT_EQ(labelNo(*table), 6);
    table->first();
    EXPECT_EQ(walk(*table), (std::vector<int>{9, 5, 2, 3, 10, 6, 7, 8, 1, 4}));
    exec("INSERT INTO \"Items\" (\"Description\") VALUES ('zinc')");
    // The row inserted by SQL appears only after the refresh.
    table->refresh();
    EXPECT_EQ(table->recordCount(), 11);
}

// A window refreshes its tables on every move: where the engine tells that nothing changed, the
// refresh keeps what was read; a change made anywhere, or undone, is read again.
TEST_P(DataSetTest, ARefreshReadsAgainWhateverChangedSinceTheLastRead)
{
    insert(standardItems());
    auto table = openItems({}, 2);
    table->moveBy(2);
    ASSERT_EQ(labelNo(*table), 3);
    int resets = 0;
    QObject::connect(table.get(), &TDataSet::dataReset, [&] { ++resets; });
    table->refresh();
    // The SQLite engine tells that nothing changed, so it sends no reset; on PostgreSQL the
    // refresh reads again and resets once.
    EXPECT_EQ(resets, GetParam() == TEngine::SQLite ? 0 : 1) << "nothing changed";

    const QSqlDatabase here = db().connection();
    // A second connection to the same database, so changes committed elsewhere can be tested.
    TDatabase other(QStringLiteral("qv_test_other_connection"));
    if (GetParam() == TEngine::SQLite)
        other.configureSQLite(here.databaseName());
    else
        other.configurePostgreSQL(here.hostName(), here.port(), here.databaseName(),
                                  here.userName());
    QString error;
    ASSERT_TRUE(other.open(error)) << qPrintable(error);
    const auto run = [](TDatabase &database, const QString &sql) {
        QSqlQuery query(database.connection());
        EXPECT_TRUE(query.exec(sql)) << qPrintable(query.lastError().text());
    };
    // Builds the update of record 3's description with the given text.
    const auto describe = [](const char *text) {
        return QStringLiteral(
                   "UPDATE \"Items\" SET \"Description\" = 'Gizmo %1' "
                   "WHERE \"LabelNo\" = 3")
            .arg(QLatin1String(text));
    };
    const struct {
        const char *change;
        std::function<void()> make;
        QString shown;
    } cases[] = {
        {"on this connection", [&] { run(db(), describe("here")); }, "Gizmo here"},
        {"committed by another connection", [&] { run(other, describe("there")); }, "Gizmo there"},
        {"undone on this connection",
         [&] {
             ASSERT_TRUE(db().connection().transaction());
             run(db(), describe("undone"));
             table->refresh();
             EXPECT_EQ(table->fieldByName("Description").asString(), "Gizmo undone");
             ASSERT_TRUE(db().connection().rollback());
         },
         "Gizmo there"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.change);
        c.make();
        table->refresh();
        // A refresh keeps the cursor on the same record.
        EXPECT_EQ(labelNo(*table), 3);
        EXPECT_EQ(table->fieldByName("Description").asString(), c.shown);
    }
    table->close();
    other.close();
}

// Runs every test of the suite once per engine; `GetParam()` gives the engine.
QV_INSTANTIATE_ON_BOTH_ENGINES(DataSetTest);

}  // namespace
}  // namespace qv
