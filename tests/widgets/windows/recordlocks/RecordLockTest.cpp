/*
 * Tests record locking between sessions of one shared database, run on SQLite and PostgreSQL. The
 * fixture creates an Items table through one session, posts a single row and opens the table in
 * both sessions, so each test can lock the row on one side and check it from the other. A
 * TLockForm records each read-only decision, and RecordingMessageBoxes captures the boxes the lock
 * check shows. One suite runs in threads and only on PostgreSQL: a third session releases its lock
 * while a check is waiting on it.
 */
#include "framework/core/SystemSettings.h"
#include "framework/db/Database.h"
#include "framework/db/MessageRelay.h"
#include "framework/db/RecordLocks.h"
#include "framework/db/Table.h"
#include "framework/db/TableStore.h"
#include "framework/widgets/base/WindowRoutines.h"
#include "framework/widgets/windows/TsBaseChildForm.h"
#include "tests/support/EngineTestDatabase.h"
#include "tests/support/RecordingMessageBoxes.h"

#include <gtest/gtest.h>

#include <QSemaphore>
#include <QTemporaryDir>
#include <QThread>

#include <memory>
#include <ostream>
#include <thread>

namespace qv {

// gtest prints parameter values through a PrintTo overload found next to the type, so failure
// output names the engine instead of showing raw bytes.
inline void PrintTo(TEngine engine, std::ostream *out)
{
    *out << test::EngineName(engine);
}

}  // namespace qv

namespace qv::test {

namespace {

// Builds a two-column table: an auto-increment ID and a Name string of length 20.
TTableDef ItemsDef()
{
    TTableDef items{"Items", QString(), {}, {}};
    items.Fields = {{"ID", QString(), TFieldKind::AutoInc, 10, 0, {}, false},
                    {"Name", QString(), TFieldKind::ShortString, 20, 0, {}, false}};
    return items;
}

// A window that records what its record-lock check decided.
class TLockForm : public TsBaseChildForm {
public:
    TLockForm() { setObjectName("frmItem"); }
    // Holds one entry per setRecordReadOnly call, in call order, so a test can see what each lock
    // check decided.
    QList<bool> readOnly;

protected:
    void setRecordReadOnly(bool state) override { readOnly << state; }
};

// One database with an item, reached by two sessions of its own, as two users' programs would.
class RecordLocks : public testing::TestWithParam<TEngine> {
protected:
    void SetUp() override
    {
        AppSystemSettings.ApplicationType = 0;
        // GTEST_SKIP in SetUp also skips the test body, so PostgreSQL tests need no server check
        // of their own.
        if (GetParam() == TEngine::PostgreSQL) {
            if (!PostgresTestServer::available())
                GTEST_SKIP() << "No PostgreSQL test server (QV_TEST_PG_DIR is not set).";
            server = std::make_unique<PostgresTestDatabase>();
            ASSERT_TRUE(server->error().isEmpty()) << server->error().toStdString();
        }
        // The two sessions are separate connections to the same store: on SQLite the same file in
        // folder, on PostgreSQL the same server database.
        mine = session("qv_lock_mine");
        theirs = session("qv_lock_theirs");
        QString error;
        ASSERT_TRUE(CreateTable(*mine, ItemsDef(), error)) << error.toStdString();
        myItems = openItems(*mine);
        myItems->append();
        myItems->fieldByName("Name").setAsString("Apples");
        myItems->post();
        // Opened after the post, so this session's table already holds the Apples row.
        theirItems = openItems(*theirs);
        form = CreateForm<TLockForm>();
    }

    void TearDown() override
    {
        // The tables are released before their sessions because each TTable is built on a
        // TDatabase reference, and the server database goes last, after every connection is
        // closed.
        delete form;
        myItems.reset();
        theirItems.reset();
        mine.reset();
        theirs.reset();
        server.reset();
    }

    std::unique_ptr<TDatabase> session(const QString &name)
    {
        auto database = std::make_unique<TDatabase>(name);
        if (GetParam() == TEngine::SQLite)
            database->configureSQLite(folder.filePath("items.db"));
        else
            database->configurePostgreSQL(PostgresTestServer::host(), PostgresTestServer::port(),
                                          server->name(), PostgresTestServer::user());
        QString error;
        // This uses EXPECT rather than ASSERT because gtest's ASSERT macros can only be used in
        // functions that return void.
        EXPECT_TRUE(database->open(error)) << error.toStdString();
        return database;
    }

    static std::unique_ptr<TTable> openItems(TDatabase &database)
    {
        auto table = std::make_unique<TTable>(database);
        table->setTableName("Items");
        table->open();
        return table;
    }

    // Declared first, so it is destroyed after every member that may still use the SQLite file
    // inside it.
    QTemporaryDir folder;
    std::unique_ptr<PostgresTestDatabase> server;
    std::unique_ptr<TDatabase> mine;
    std::unique_ptr<TDatabase> theirs;
    std::unique_ptr<TTable> myItems;
    std::unique_ptr<TTable> theirItems;
    TLockForm *form = nullptr;
    RecordingMessageBoxes boxes;
};

TEST_P(RecordLocks, ALockedRecordIsReadOnlyForEverySession)
{
    ASSERT_TRUE(LockRecord(*myItems, 0));
    TRecordLockOwner owner;
    // From the other session the row shows as locked by someone else, and a second lock attempt
    // fails.
    EXPECT_EQ(RecordLockState(*theirItems, &owner), TRecordLockState::LockedByOther);
    EXPECT_FALSE(LockRecord(*theirItems, 0));

    // Only PostgreSQL reports the server host as the address; on SQLite just the message prefix is
    // checked. The record stays in Browse, so the check leaves no edit open.
    form->verifyRecodLock(*theirItems);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].heading, "You may only view this record.");
    EXPECT_TRUE(boxes.boxes[0].message.startsWith("Record is locked by another user.\nAddress: "));
    if (GetParam() == TEngine::PostgreSQL) {
        EXPECT_EQ(boxes.boxes[0].message,
                  "Record is locked by another user.\nAddress: " + PostgresTestServer::host());
    }
    EXPECT_EQ(theirItems->state(), TDataSetState::Browse);

    // The owner's own check also shows a box and marks the record read-only, which gives the
    // second true.
    form->verifyRecodLock(*myItems);
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[1].message, "Record is locked by you.");

    UnlockRecord(*myItems);
    // Once the row is unlocked, the check shows no box and records false, so readOnly becomes
    // {true, true, false}.
    form->verifyRecodLock(*theirItems);
    EXPECT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(form->readOnly, (QList<bool>{true, true, false}));
}

// Only a server session can let go while another one waits for it.
using RecordLockRace = RecordLocks;

TEST_P(RecordLockRace, AnOwnerThatLetsGoDuringTheCheckLeavesNoEditOpen)
{
    // The owner is a third session on a thread of its own, which lets go shortly after the check
    // has found the record locked, while the check's trial edit waits.
    QSemaphore locked;
    bool ownerLocked = false;
    std::thread owner([this, &locked, &ownerLocked] {
        TDatabase database("qv_lock_owner");
        database.configurePostgreSQL(PostgresTestServer::host(), PostgresTestServer::port(),
                                     server->name(), PostgresTestServer::user());
        QString error;
        std::unique_ptr<TTable> items;
        if (database.open(error)) {
            items = openItems(database);
            ownerLocked = LockRecord(*items, 0);
        }
        // The semaphore is released even when open or lock fails, so the main thread never blocks.
        // It also orders the write of ownerLocked before the read.
        locked.release();
        if (ownerLocked) {
            QThread::msleep(100);
            UnlockRecord(*items);
        }
    });
    locked.acquire();
    if (ownerLocked)
        form->verifyRecodLock(*theirItems);
    // The join comes before any ASSERT can return, because destroying a joinable std::thread
    // terminates the program.
    owner.join();
    ASSERT_TRUE(ownerLocked);

    ASSERT_EQ(boxes.boxes.size(), 1u);
    // The box still reports a lock but carries no address after the newline.
    EXPECT_EQ(boxes.boxes[0].message, "Record is locked by another user.\n");
    EXPECT_EQ(theirItems->state(), TDataSetState::Browse);
    // The first session sees the row unlocked, so the lock the check took while testing is
    // released again.
    EXPECT_EQ(RecordLockState(*myItems), TRecordLockState::Unlocked)
        << "the trial lock is let go again";
}

std::string EngineParamName(const testing::TestParamInfo<TEngine> &info)
{
    return EngineName(info.param);
}

// The owner's computer and user come from the message relay when a copy of the program is
// registered there from the owner's address.
TEST_P(RecordLocks, TheRelayNamesTheOwnersComputerAndUser)
{
    if (GetParam() != TEngine::PostgreSQL)
        GTEST_SKIP() << "The relay needs a database server.";
    TMessageRelay relay;
    relay.setDescription(
        RelayDescription("", "Marie", "till-7", PostgresTestServer::host(), "Quorvel"));
    QString error;
    // The relay is activated on the checking session and registered with the same host address
    // that the lock owner shows.
    ASSERT_TRUE(relay.activate(*theirs, error)) << error.toStdString();
    RelayClient = &relay;
    ASSERT_TRUE(LockRecord(*myItems, 0));
    form->verifyRecodLock(*theirItems);
    // This is cleared right after the check, so nothing later holds a pointer to the local relay.
    RelayClient = nullptr;
    ASSERT_EQ(boxes.boxes.size(), 1u);
    // After the address, the relay's computer and user lines are joined with \r rather than \n.
    EXPECT_EQ(boxes.boxes[0].message,
              "Record is locked by another user.\nAddress: " + PostgresTestServer::host() +
                  "\rComputer: till-7\rUsername: Marie");
}

INSTANTIATE_TEST_SUITE_P(Engines, RecordLocks,
                         testing::Values(TEngine::SQLite, TEngine::PostgreSQL), EngineParamName);
// The race suite runs only on PostgreSQL, because it needs a server session that can release a
// lock while another session waits.
INSTANTIATE_TEST_SUITE_P(Engines, RecordLockRace, testing::Values(TEngine::PostgreSQL),
                         EngineParamName);

}  // namespace

}  // namespace qv::test
