/*
 * Checks how the application's exception handler turns database errors into message boxes, in
 * English and in French. Each parameterised test uses a PostgreSQL test server and makes the
 * database fail in one way: a row locked by another connection, a statement time-out, or a server
 * that cannot be reached. It then compares the single recorded box with the language's expected
 * text. SetUp fixes the language, the application title and the handler's clock, and clears
 * AppClosing; only the unreachable-server case expects it set. The unparameterised tests check
 * that DatabaseCodeFor maps engine codes, never message text, and that a SQLite file held by
 * another connection counts as ExclusiveOpenFailed.
 */
#include "framework/core/AppEnvironment.h"
#include "framework/core/AppLifecycle.h"
#include "framework/core/Translation.h"
#include "framework/db/DatabaseErrorCode.h"
#include "framework/db/MessageRelay.h"
#include "framework/db/Query.h"
#include "framework/db/Table.h"
#include "framework/db/TableStore.h"
#include "framework/widgets/services/AppExceptionHandler.h"
#include "tests/support/EngineTestDatabase.h"
#include "tests/support/RecordingMessageBoxes.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <ostream>

namespace qv::test {

namespace {

// Two columns, an auto-increment ID and a 20-character Name, used by both the lock test and the
// SQLite test.
TTableDef ItemsDef()
{
    TTableDef items{"Items", QString(), {}, {}};
    items.Fields = {{"ID", QString(), TFieldKind::AutoInc, 10, 0, {}, false},
                    {"Name", QString(), TFieldKind::ShortString, 20, 0, {}, false}};
    return items;
}

// The expected texts for one language. locked takes the table name as %1 and the holder's
// description as %2; lockedWithoutHolder takes the whole database message.
struct Language {
    const char *name;
    QString locked;
    QString lockedWithoutHolder;
    // Each with the colon the language writes after it.
    QString address, computer, username;
    QString timeout;
    QString serverNotFound;
    QString terminate;
};

const Language English{"en",
                       "%1 is locked by %2.",
                       "%1 is locked.",
                       "Address: ",
                       "Computer: ",
                       "Username: ",
                       "Timeout Error",
                       "Network Server is not found.",
                       "Application will terminate.\rPlease correct the problem and restart "
                       "\"Quorvel\"."};
// French puts a no-break space before each colon, so the holder lines differ from the English ones
// in more than their words.
const Language French{"fr",
                      "%1 est verrouillé par %2.",
                      "%1 est verrouillé.",
                      "Adresse\u00a0: ",
                      "Ordinateur\u00a0: ",
                      "Nom d'utilisateur\u00a0: ",
                      "Délai d'attente dépassé",
                      "Le serveur réseau est introuvable.",
                      "L'application va se terminer.\rVeuillez corriger le problème et "
                      "redémarrer \"Quorvel\"."};

// Lets gtest print a parameter as its language code in failure messages.
void PrintTo(const Language &language, std::ostream *out)
{
    *out << language.name;
}

// The boxes the handler shows for what a database let out, in English and in French: the
// database's own message text never decides.
class DatabaseExceptions : public ::testing::TestWithParam<Language> {
protected:
    void SetUp() override
    {
        if (!PostgresTestServer::available())
            GTEST_SKIP() << "No PostgreSQL test server (QV_TEST_PG_DIR is not set).";
        RegisterTextDomains(QStringLiteral(QV_LOCALE_DIR));
        SetTextLanguage(QString::fromLatin1(GetParam().name));
        AppTitle = QStringLiteral("Quorvel");
        AppClosing = false;
        // Pins the clock the handler reads to one constant time point for every call.
        SetExceptionClock([] { return std::chrono::steady_clock::time_point(); });
        // mine is a member, so its database is set up before SetUp runs; ready() tells whether
        // that worked.
        ASSERT_TRUE(mine.ready()) << mine.error().toStdString();
    }
    void TearDown() override
    {
        SetTextLanguage(QStringLiteral("en"));
        AppClosing = false;
    }

    // Hands what the action throws to the handler; the box it shows.
    RecordingMessageBoxes::Box boxFor(const std::function<void()> &action)
    {
        try {
            action();
            ADD_FAILURE() << "Nothing was thrown";
        } catch (...) {
            HandleAppException(std::current_exception());
        }
        // Lets a box posted for later be recorded. Exactly one box is expected per call, so
        // callers clear boxes between calls; with none recorded, an empty box comes back and the
        // heading checks fail.
        QCoreApplication::processEvents();
        EXPECT_EQ(boxes.boxes.size(), 1u);
        return boxes.boxes.empty() ? RecordingMessageBoxes::Box{} : boxes.boxes.back();
    }

    // Gives each test its own PostgreSQL database under this name; the lock test opens a second
    // connection to it.
    EngineTestDatabase mine{TEngine::PostgreSQL, QStringLiteral("qv_exceptions_mine")};
    RecordingMessageBoxes boxes;
};

}  // namespace

TEST_P(DatabaseExceptions, ARowLockedByAnotherSessionNamesTheTableAndItsHolder)
{
    const Language &language = GetParam();
    QString error;
    ASSERT_TRUE(CreateTable(mine.database(), ItemsDef(), error)) << error.toStdString();
    TTable items(mine.database());
    items.setTableName("Items");
    items.open();
    items.append();
    items.fieldByName("Name").setAsString("Apples");
    items.post();

    const QString holderName = QStringLiteral("qv_exceptions_holder");
    {
        // A second, separate connection; its application_name is what the handler shows as the
        // computer name.
        QSqlDatabase holder = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), holderName);
        holder.setHostName(PostgresTestServer::host());
        holder.setPort(PostgresTestServer::port());
        holder.setUserName(PostgresTestServer::user());
        holder.setDatabaseName(mine.database().connection().databaseName());
        holder.setConnectOptions(QStringLiteral("application_name=till-2"));
        ASSERT_TRUE(holder.open()) << holder.lastError().text().toStdString();
        QSqlQuery lock(holder);
        // BEGIN followed by SELECT ... FOR UPDATE holds the locks on the Items rows until the
        // ROLLBACK at the end of this block.
        ASSERT_TRUE(lock.exec("BEGIN"));
        ASSERT_TRUE(
            lock.exec("SELECT * FROM " + mine.database().quoteIdentifier("Items") + " FOR UPDATE"));

        // A lock wait that gives up at once instead of at the statement time-out.
        QSqlQuery(mine.database().connection()).exec("SET lock_timeout = 200");
        // The box must name Items and describe the holder by host, computer and user, one per
        // line, joined by carriage returns.
        const auto box = boxFor([&items] {
            items.edit();
            items.fieldByName("Name").setAsString("Pears");
            items.post();
        });
        const QString holderText = language.address + PostgresTestServer::host() + "\r" +
                                   language.computer + "till-2\r" + language.username +
                                   PostgresTestServer::user();
        EXPECT_EQ(box.heading, language.locked.arg("Items", holderText));
        EXPECT_FALSE(AppClosing);
        // Cancels the failed edit, so the next attempt can put the row into edit again.
        items.cancel();

        // A copy of the program registered with the relay from the holder's address is named as
        // it describes itself there.
        TMessageRelay relay;
        relay.setDescription(
            RelayDescription("", "Marie", "till-7", PostgresTestServer::host(), "Quorvel"));
        ASSERT_TRUE(relay.activate(mine.database(), error)) << error.toStdString();
        // With the relay set as RelayClient, the holder is described from the relay's
        // registration; it is cleared straight away so later code does not see it.
        RelayClient = &relay;
        boxes.boxes.clear();
        const auto named = boxFor([&items] {
            items.edit();
            items.fieldByName("Name").setAsString("Pears");
            items.post();
        });
        RelayClient = nullptr;
        EXPECT_EQ(named.heading,
                  language.locked.arg("Items", language.address + PostgresTestServer::host() +
                                                   "\r" + language.computer + "till-7\r" +
                                                   language.username + "Marie"));
        items.cancel();

        // Inside a transaction the failed statement leaves the server unable to say who holds
        // the lock: the whole message names what is locked, and no holder is made up.
        boxes.boxes.clear();
        QSqlQuery(mine.database().connection()).exec("BEGIN");
        QString message;
        // The catch checks that the error is still classed RecordLocked and keeps its text, which
        // must appear whole in the heading before the error is rethrown to the handler.
        const auto inTransaction = boxFor([&items, &message] {
            try {
                items.edit();
                items.fieldByName("Name").setAsString("Plums");
                items.post();
            } catch (const EDatabaseEngineError &e) {
                EXPECT_EQ(e.code, DatabaseCode::RecordLocked);
                message = e.message();
                throw;
            }
        });
        EXPECT_FALSE(message.isEmpty());
        EXPECT_EQ(inTransaction.heading, language.lockedWithoutHolder.arg(message));
        items.cancel();
        // Rolls back both sessions, so the lock is released before the holder's connection is
        // removed.
        QSqlQuery(mine.database().connection()).exec("ROLLBACK");
        lock.exec("ROLLBACK");
    }
    // Runs after the block, once the holder's QSqlDatabase and QSqlQuery are destroyed, since Qt
    // warns when a connection still in use is removed.
    QSqlDatabase::removeDatabase(holderName);
}

TEST_P(DatabaseExceptions, AStatementTimeOutAsksForALongerTimeOut)
{
    // A 100 ms statement time-out against a 5-second sleep makes the query fail instead of
    // finishing.
    mine.database().setStatementTimeout(100);
    const auto box = boxFor([this] {
        TQuery sleep(mine.database());
        sleep.setSql("SELECT pg_sleep(5)");
        sleep.execSql();
    });
    EXPECT_EQ(box.heading, GetParam().timeout);
    EXPECT_FALSE(AppClosing);
}

TEST_P(DatabaseExceptions, AnUnreachableServerEndsTheProgram)
{
    TDatabase nowhere(QStringLiteral("qv_exceptions_nowhere"));
    // Nothing listens on port 1 of the loopback address.
    nowhere.configurePostgreSQL(PostgresTestServer::host(), 1, "QV3", PostgresTestServer::user());
    // Opening throws, the box says the server is not found and that the program will end, and
    // AppClosing must then be set.
    const auto box = boxFor([&nowhere] { OpenOrThrow(nowhere); });
    EXPECT_EQ(box.heading, GetParam().serverNotFound);
    EXPECT_EQ(box.message, GetParam().terminate);
    EXPECT_TRUE(AppClosing);
}

// Runs each parameterised test once per language and names the run by the language code, for
// example .../fr.
INSTANTIATE_TEST_SUITE_P(Languages, DatabaseExceptions, ::testing::Values(English, French),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(DatabaseErrorCodes, ComeFromTheEnginesCodesNeverFromTheMessage)
{
    // Each case pairs a native code, as the engine reports it, with the DatabaseCode expected; 0
    // means no code, and this includes an empty native code.
    const struct {
        TEngine engine;
        const char *nativeCode;
        int code;
    } cases[] = {
        {TEngine::PostgreSQL, "3D000", DatabaseCode::UnknownDatabase},
        {TEngine::PostgreSQL, "55P03", DatabaseCode::RecordLocked},
        {TEngine::PostgreSQL, "57014", DatabaseCode::Timeout},
        {TEngine::PostgreSQL, "23505", 0},
        {TEngine::PostgreSQL, "", 0},
        {TEngine::SQLite, "5", DatabaseCode::ExclusiveOpenFailed},
        // An extended code counts by its primary code (SQLITE_BUSY_SNAPSHOT).
        {TEngine::SQLite, "517", DatabaseCode::ExclusiveOpenFailed},
        {TEngine::SQLite, "6", DatabaseCode::TableLocked},
        {TEngine::SQLite, "14", DatabaseCode::UnknownDatabase},
        // A damaged file (SQLITE_CORRUPT, SQLITE_CORRUPT_INDEX, SQLITE_NOTADB), a full disk.
        {TEngine::SQLite, "11", DatabaseCode::DatabaseDamaged},
        {TEngine::SQLite, "779", DatabaseCode::DatabaseDamaged},
        {TEngine::SQLite, "26", DatabaseCode::DatabaseDamaged},
        {TEngine::SQLite, "13", DatabaseCode::DiskFull},
        {TEngine::SQLite, "19", 0},
        {TEngine::SQLite, "", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(EngineName(c.engine)) + " " + c.nativeCode);
        // A translated message with words the English one has: never read.
        const QSqlError error(QStringLiteral("la base de données est verrouillée (timeout)"),
                              QStringLiteral("délai dépassé, does not exist"),
                              QSqlError::StatementError, QString::fromLatin1(c.nativeCode));
        EXPECT_EQ(DatabaseCodeFor(c.engine, error), c.code);
    }
}

TEST(DatabaseErrorCodes, ASQLiteFileWrittenByAnotherProgramIsTheExclusiveOpenFailure)
{
    QTemporaryDir folder;
    TDatabase other(QStringLiteral("qv_exceptions_other"));
    other.configureSQLite(folder.filePath("shared.db"));
    QString error;
    ASSERT_TRUE(other.open(error)) << error.toStdString();
    ASSERT_TRUE(CreateTable(other, ItemsDef(), error)) << error.toStdString();
    QSqlQuery hold(other.connection());
    // BEGIN IMMEDIATE takes the write lock on the file in the first connection, so the second
    // connection cannot insert.
    ASSERT_TRUE(hold.exec("BEGIN IMMEDIATE"));

    TDatabase mine(QStringLiteral("qv_exceptions_sqlite_mine"));
    mine.configureSQLite(folder.filePath("shared.db"));
    // Keeps the wait on the locked file short.
    mine.setStatementTimeout(50);
    ASSERT_TRUE(mine.open(error)) << error.toStdString();
    TQuery insert(mine);
    insert.setSql("INSERT INTO " + mine.quoteIdentifier("Items") + " (" +
                  mine.quoteIdentifier("Name") + ") VALUES ('Apples')");
    try {
        insert.execSql();
        ADD_FAILURE() << "The insert went through";
    } catch (const EDatabaseEngineError &e) {
        // The blocked insert must be classed ExclusiveOpenFailed.
        EXPECT_EQ(e.code, DatabaseCode::ExclusiveOpenFailed);
    }
    // Releases the first connection's write lock before the databases are destroyed.
    hold.exec("ROLLBACK");
}

}  // namespace qv::test
