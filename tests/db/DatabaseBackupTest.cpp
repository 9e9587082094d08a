#include "framework/db/BoundStatement.h"
#include "framework/db/DatabaseBackup.h"
#include "framework/db/TableStore.h"
#include "tests/support/EngineTestDatabase.h"
#include "tests/support/FileSizeLimit.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <vector>

#include <sys/stat.h>

namespace qv {
namespace {

using K = TFieldKind;
using C = TTextCollation;

TFieldDef field(const char *name, K kind, int units, const QVariant &fallback = {})
{
    return {QString::fromLatin1(name), QString(), kind, units, 0, fallback, false};
}

TTableDef itemTable()
{
    return {QStringLiteral("Items"),
            QStringLiteral("Item File"),
            {field("ItemNo", K::AutoInc, 10), field("Code", K::ShortString, 10),
             field("Name", K::ShortString, 30, QStringLiteral("none")), field("Qty", K::Int32, 10),
             field("Price", K::Currency, 16), field("Sold", K::DateTime, 0),
             field("Weight", K::Double, 0), field("Taxed", K::Boolean, 0)},
            {{QStringLiteral("Code"), true, {{QStringLiteral("Code"), C::CaseSensitive, false}}},
             {QStringLiteral("Name"), false, {{QStringLiteral("Name"), C::IgnoreCase, true}}}}};
}

// A table keyed by the hidden row key.
TTableDef logTable()
{
    return {QStringLiteral("Log"),
            QString(),
            {field("Tag", K::Int32, 10), field("Note", K::ShortString, 40)},
            {{QStringLiteral("Tag"), false, {{QStringLiteral("Tag"), C::None, false}}}}};
}

class RecordingEvents : public TBackupEvents {
public:
    void afterTableOpen(const QString &tableName) override
    {
        opened.append(tableName);
        if (onOpen)
            onOpen(tableName);
    }
    void tableProgress(int percentDone) override
    {
        if (failMidway && percentDone > 0 && percentDone < 100)
            throw std::runtime_error("the progress window is gone");
        lastPercent = percentDone;
        percents.push_back(percentDone);
    }
    void reportError(const QString &tableName, const QString &message) override
    {
        failed.append(tableName);
        failures.append(message);
    }

    QStringList opened;
    QStringList failed;
    QStringList failures;
    int lastPercent = -1;
    std::vector<int> percents;
    bool failMidway = false;
    std::function<void(const QString &)> onOpen;
};

void exec(TDatabase &db, const QString &sql)
{
    QSqlQuery query(db.connection());
    ASSERT_TRUE(query.exec(sql)) << qPrintable(sql) << ": " << qPrintable(query.lastError().text());
}

void create(TDatabase &db, const TTableDef &table)
{
    QString error;
    ASSERT_TRUE(CreateTable(db, table, error)) << qPrintable(error);
}

// Every row of the statement, each value with its SQLite storage class, as text.
QStringList rows(TDatabase &db, const QString &sql)
{
    QSqlQuery query(db.connection());
    EXPECT_TRUE(query.exec(sql)) << qPrintable(sql) << ": " << qPrintable(query.lastError().text());
    QStringList result;
    while (query.next()) {
        QStringList row;
        for (int i = 0; i < query.record().count(); ++i)
            row.append(query.isNull(i) ? QStringLiteral("<null>") : query.value(i).toString());
        result.append(row.join(u'|'));
    }
    return result;
}

// Every table's rows with their storage classes, the schema and the key counters.
QStringList wholeContent(TDatabase &db)
{
    QStringList content = rows(db,
                               "SELECT type, name, tbl_name, sql FROM sqlite_master "
                               "ORDER BY type, name");
    content += rows(db, "SELECT * FROM qv_table_defs ORDER BY table_name");
    content += rows(db, "SELECT * FROM sqlite_sequence ORDER BY name");
    for (const QString &table : db.tableNames()) {
        QStringList columns;
        const QSqlRecord record = db.connection().record(table);
        for (int i = 0; i < record.count(); ++i)
            columns.append(QStringLiteral("typeof(%1), quote(%1)")
                               .arg(db.quoteIdentifier(record.fieldName(i))));
        content += table;
        content += rows(db, QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid")
                                .arg(columns.join(", "), db.quoteIdentifier(table)));
    }
    return content;
}

void fillSQLite(TDatabase &db, int items)
{
    create(db, itemTable());
    create(db, logTable());
    exec(db, QStringLiteral(
                 "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                 "INSERT INTO Items (Code, Name, Qty, Price, Sold, Weight, Taxed) "
                 "SELECT 'C' || i, 'Crème brûlée ' || i, i, i * 125, "
                 "'2026-12-0' || (i % 9 + 1) || 'T10:00:00.000', i / 3.0, i % 2 FROM n")
                 .arg(items));
    exec(db, "INSERT INTO Items (Code, Name) VALUES ('null-row', NULL)");
    exec(db, "INSERT INTO Log (Tag, Note) VALUES (1, 'first'), (2, x'00ff'), (3, NULL)");
    // Deleted rows leave the key counter above the highest key.
    exec(db, QStringLiteral("DELETE FROM Items WHERE ItemNo > %1").arg(items - 5));
}

std::unique_ptr<TDatabase> openBackup(const QString &folder, const QString &name)
{
    auto backup = std::make_unique<TDatabase>(name);
    backup->configureSQLite(BackupDatabasePath(folder));
    QString error;
    EXPECT_TRUE(backup->open(error)) << qPrintable(error);
    return backup;
}

QByteArray fileHash(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

TEST(DatabaseBackupTest, EmbeddedDatabaseCopiedWholeAndOpensOnItsOwn)
{
    test::EngineTestDatabase source(TEngine::SQLite, "qv_backup_source");
    ASSERT_TRUE(source.ready()) << qPrintable(source.error());
    fillSQLite(source.database(), 45000);
    QTemporaryDir folder;

    RecordingEvents events;
    const TBackupResult result = BackupDatabaseTo(source.database(), folder.path(), events);

    EXPECT_EQ(result.tablesCopied, 2);
    EXPECT_EQ(result.tablesFailed, 0);
    EXPECT_TRUE(result.replaced);
    EXPECT_EQ(events.opened, QStringList({"Items", "Log"}));
    EXPECT_EQ(events.lastPercent, 100);
    // The large table tells how far it is while its one copying statement runs.
    EXPECT_TRUE(std::is_sorted(events.percents.begin(), events.percents.begin() + 3));
    EXPECT_TRUE(std::any_of(events.percents.begin(), events.percents.end(),
                            [](int percent) { return percent > 0 && percent < 100; }));
    EXPECT_FALSE(QFile::exists(BackupDatabasePath(folder.path()) + ".partial"));
    const std::unique_ptr<TDatabase> backup = openBackup(folder.path(), "qv_backup_copy");
    EXPECT_EQ(wholeContent(*backup), wholeContent(source.database()));
    EXPECT_EQ(StoredTableDef(*backup, "Items"), itemTable());
}

// The backup holds what the database holds: no one may read it who may not read the database,
// whatever the user's umask lets new files be. A database on a server is its owner's only.
TEST(DatabaseBackupTest, TheBackupIsReadableByWhomTheDatabaseIs)
{
    const mode_t savedMask = ::umask(022);
    const struct {
        const char *what;
        TEngine engine;
        mode_t databaseMode;
        mode_t backupMode;
    } cases[] = {
        {"a database its owner alone reads", TEngine::SQLite, 0600, 0600},
        {"a database its group reads", TEngine::SQLite, 0640, 0640},
        {"a server's database", TEngine::PostgreSQL, 0, 0600},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The server's case comes last, so the embedded cases have run when it skips.
        if (c.engine == TEngine::PostgreSQL && !test::PostgresTestServer::available()) {
            ::umask(savedMask);
            GTEST_SKIP() << "No PostgreSQL test server.";
        }
        test::EngineTestDatabase source(c.engine, "qv_backup_mode_source");
        if (!source.ready()) {
            ADD_FAILURE() << qPrintable(source.error());
            continue;
        }
        create(source.database(), logTable());
        if (c.engine == TEngine::SQLite) {
            ASSERT_EQ(::chmod(QFile::encodeName(source.database().connection().databaseName()),
                              c.databaseMode),
                      0);
        }
        QTemporaryDir folder;
        RecordingEvents events;
        ASSERT_TRUE(BackupDatabaseTo(source.database(), folder.path(), events).replaced);
        struct stat status {};
        ASSERT_EQ(::stat(QFile::encodeName(BackupDatabasePath(folder.path())), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, c.backupMode);
    }
    ::umask(savedMask);
}

// Makes the table anew with the columns in the given order and without its indexes, as a tool
// outside the program may.
void rebuildWithColumns(TDatabase &db, const QString &table, const QString &columns)
{
    exec(db, QStringLiteral("CREATE TABLE Rebuilt AS SELECT %1 FROM %2").arg(columns, table));
    exec(db, "DROP TABLE " + table);
    exec(db, "ALTER TABLE Rebuilt RENAME TO " + table);
}

// A table rebuilt outside the program can hold its columns in another order than its definition:
// its values must still land in the columns of their names.
TEST(DatabaseBackupTest, ColumnsInAnotherOrderAreCopiedByName)
{
    test::EngineTestDatabase source(TEngine::SQLite, "qv_backup_source");
    ASSERT_TRUE(source.ready()) << qPrintable(source.error());
    TDatabase &db = source.database();
    create(db, logTable());
    exec(db, "INSERT INTO Log (Tag, Note) VALUES (1, 'one'), (2, 'two')");
    rebuildWithColumns(db, "Log", "Note, Tag, qv_row_key");
    QTemporaryDir folder;

    RecordingEvents events;
    ASSERT_TRUE(BackupDatabaseTo(db, folder.path(), events).replaced);

    const std::unique_ptr<TDatabase> backup = openBackup(folder.path(), "qv_backup_copy");
    EXPECT_EQ(rows(*backup, "SELECT Tag, Note FROM Log ORDER BY Tag"),
              QStringList({"1|one", "2|two"}));
}

// Indexes whose keys outgrow the memory of one sort are sorted in runs, on helper threads, and
// merged: every row must still sit in its place in each index, texts that need ICU included.
TEST(DatabaseBackupTest, IndexesSortedInRunsHoldEveryRowInOrder)
{
    test::EngineTestDatabase source(TEngine::SQLite, "qv_backup_source");
    ASSERT_TRUE(source.ready()) << qPrintable(source.error());
    TDatabase &db = source.database();
    create(db, itemTable());
    // Names in an order unrelated to the keys; some compare only through ICU.
    exec(db,
         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 150000) "
         "INSERT INTO Items (Code, Name) SELECT printf('c%06d', (i * 7919) % 150000), "
         "CASE i % 3 WHEN 0 THEN 'Crème brûlée n° ' WHEN 1 THEN 'creme brulee no ' "
         "ELSE 'CRÈME ' END || printf('%08d', (i * 104729) % 150001) FROM n");
    // Columns in another order than the definition's: the rows are copied, then indexed.
    rebuildWithColumns(db, "Items", "Name, Code, ItemNo, Qty, Price, Sold, Weight, Taxed");
    QTemporaryDir folder;

    RecordingEvents events;
    ASSERT_TRUE(BackupDatabaseTo(db, folder.path(), events).replaced);

    const std::unique_ptr<TDatabase> backup = openBackup(folder.path(), "qv_backup_copy");
    EXPECT_EQ(rows(*backup, "PRAGMA integrity_check"), QStringList({"ok"}));
    for (const auto &[index, order] : {std::pair{"Items~1", "Code COLLATE qv_case_sensitive"},
                                       std::pair{"Items~2", "Name COLLATE qv_ignore_case DESC"}}) {
        const QStringList inBackup =
            rows(*backup, QStringLiteral("SELECT ItemNo FROM Items INDEXED BY \"%1\" ORDER BY %2")
                              .arg(index, order));
        EXPECT_EQ(inBackup.size(), 150000) << index;
        EXPECT_TRUE(inBackup == rows(db, QStringLiteral("SELECT ItemNo FROM Items ORDER BY %1, "
                                                        "ItemNo")
                                             .arg(order)))
            << index;
    }
}

// The progress window may fail while the engine copies a table: the table is told as failed and
// the backup goes on.
TEST(DatabaseBackupTest, FailingProgressEventFailsOnlyItsTable)
{
    test::EngineTestDatabase source(TEngine::SQLite, "qv_backup_source");
    ASSERT_TRUE(source.ready()) << qPrintable(source.error());
    fillSQLite(source.database(), 45000);
    QTemporaryDir folder;

    RecordingEvents events;
    events.failMidway = true;
    const TBackupResult result = BackupDatabaseTo(source.database(), folder.path(), events);

    EXPECT_EQ(events.failed, QStringList({"Items"}));
    EXPECT_EQ(result.tablesCopied, 1);
    EXPECT_FALSE(result.replaced);
}

TEST(DatabaseBackupTest, FailingTableIsToldAndKeepsThePreviousBackup)
{
    test::EngineTestDatabase source(TEngine::SQLite, "qv_backup_source");
    ASSERT_TRUE(source.ready()) << qPrintable(source.error());
    fillSQLite(source.database(), 10);
    QTemporaryDir folder;
    RecordingEvents first;
    ASSERT_TRUE(BackupDatabaseTo(source.database(), folder.path(), first).replaced);
    const QByteArray previous = fileHash(BackupDatabasePath(folder.path()));

    // A table made outside the program has no definition to rebuild it from.
    exec(source.database(), "CREATE TABLE Loose (a)");
    exec(source.database(), "INSERT INTO Log (Tag) VALUES (99)");
    RecordingEvents events;
    const TBackupResult result = BackupDatabaseTo(source.database(), folder.path(), events);

    EXPECT_EQ(events.opened, QStringList({"Items", "Log", "Loose"}));
    EXPECT_EQ(events.failed, QStringList({"Loose"}));
    EXPECT_EQ(result.tablesCopied, 2);
    EXPECT_EQ(result.tablesFailed, 1);
    EXPECT_FALSE(result.replaced);
    EXPECT_EQ(fileHash(BackupDatabasePath(folder.path())), previous);
    EXPECT_FALSE(QFile::exists(BackupDatabasePath(folder.path()) + ".partial"));
}

// A medium that fills up is told with the system's reason, in the user's language like every
// system message, not with the engine's untranslated words; the previous backup stays.
TEST(DatabaseBackupTest, FullMediumIsToldWithTheSystemsReason)
{
    test::EngineTestDatabase source(TEngine::SQLite, "qv_backup_source");
    ASSERT_TRUE(source.ready()) << qPrintable(source.error());
    fillSQLite(source.database(), 45000);
    QTemporaryDir folder;
    RecordingEvents first;
    ASSERT_TRUE(BackupDatabaseTo(source.database(), folder.path(), first).replaced);
    const QByteArray previous = fileHash(BackupDatabasePath(folder.path()));

    RecordingEvents events;
    TBackupResult result;
    {
        const test::FileSizeLimit full(200000);
        result = BackupDatabaseTo(source.database(), folder.path(), events);
    }
    EXPECT_EQ(events.failed, QStringList({"Items"}));
    // A write past the limit fails as on a full disk, with EFBIG where the disk gives ENOSPC.
    const QStringList reasons = {QString::fromLocal8Bit(std::strerror(EFBIG)),
                                 QString::fromLocal8Bit(std::strerror(ENOSPC))};
    for (const QString &failure : events.failures)
        EXPECT_TRUE(reasons.contains(failure)) << qPrintable(failure);
    EXPECT_FALSE(result.replaced);
    EXPECT_EQ(fileHash(BackupDatabasePath(folder.path())), previous);
    EXPECT_FALSE(QFile::exists(BackupDatabasePath(folder.path()) + ".partial"));
}

// Run by KilledBackupLeavesThePreviousOne as a process of its own, which it kills halfway.
TEST(DatabaseBackupTest, KilledBackupChild)
{
    const QString sourcePath = qEnvironmentVariable("QV_BACKUP_CHILD_SOURCE");
    if (sourcePath.isEmpty())
        GTEST_SKIP() << "Started only by KilledBackupLeavesThePreviousOne.";
    TDatabase source("qv_backup_child_source");
    source.configureSQLite(sourcePath);
    QString error;
    ASSERT_TRUE(source.open(error)) << qPrintable(error);
    RecordingEvents events;
    events.onOpen = [](const QString &table) {
        if (table == QLatin1String("Log"))
            std::raise(SIGKILL);
    };
    BackupDatabaseTo(source, qEnvironmentVariable("QV_BACKUP_CHILD_FOLDER"), events);
}

TEST(DatabaseBackupTest, KilledBackupLeavesThePreviousOne)
{
    QTemporaryDir sourceFolder;
    const QString sourcePath = sourceFolder.filePath("source.db");
    QTemporaryDir folder;
    QStringList previousContent;
    {
        TDatabase source("qv_backup_source");
        source.configureSQLite(sourcePath);
        QString error;
        ASSERT_TRUE(source.open(error)) << qPrintable(error);
        fillSQLite(source, 20);
        RecordingEvents events;
        ASSERT_TRUE(BackupDatabaseTo(source, folder.path(), events).replaced);
        previousContent = wholeContent(*openBackup(folder.path(), "qv_backup_previous"));
        exec(source, "DELETE FROM Items");
    }
    const QByteArray previous = fileHash(BackupDatabasePath(folder.path()));

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QV_BACKUP_CHILD_SOURCE", sourcePath);
    environment.insert("QV_BACKUP_CHILD_FOLDER", folder.path());
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=DatabaseBackupTest.KilledBackupChild"});
    ASSERT_TRUE(child.waitForFinished(60000));
    ASSERT_EQ(child.exitStatus(), QProcess::CrashExit);
    // The child was killed with the new copy half written beside the old.
    EXPECT_TRUE(QFile::exists(BackupDatabasePath(folder.path()) + ".partial"));

    EXPECT_EQ(fileHash(BackupDatabasePath(folder.path())), previous);
    EXPECT_EQ(wholeContent(*openBackup(folder.path(), "qv_backup_after_kill")), previousContent);
}

// Every field kind with the values at the edges of what it holds, texts with the characters the
// server escapes when it streams them, and columns whose type differs from their field's.
TTableDef kindsTable()
{
    return {
        QStringLiteral("Kinds"),
        QString(),
        {field("Id", K::AutoInc, 10), field("Code", K::ShortString, 5), field("Letter", K::Char, 1),
         field("Small", K::Byte, 3), field("Tiny", K::Int8, 3), field("Count", K::Int32, 10),
         field("Ratio", K::Double, 0), field("Price", K::Currency, 16), field("At", K::DateTime, 0),
         field("Flag", K::Boolean, 0), field("Free", K::ShortString, 12)},
        {{QStringLiteral("Code"), false, {{QStringLiteral("Code"), C::CaseSensitive, false}}}}};
}

TTableDef looseTable()
{
    return {QStringLiteral("Loose"),
            QString(),
            {field("Tag", K::Int32, 10), field("Note", K::ShortString, 3)},
            {}};
}

// Each value of the table as the program stores it in an embedded file: its storage class and
// its SQL literal.
QStringList storedValues(TDatabase &db, const QString &table, const QStringList &columns)
{
    QStringList selected;
    for (const QString &column : columns)
        selected.append(QStringLiteral("typeof(%1), quote(%1)").arg(db.quoteIdentifier(column)));
    return rows(db, QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                        .arg(selected.join(", "), db.quoteIdentifier(table),
                             db.quoteIdentifier(columns.first())));
}

// The same, from the server's rows turned into the program's values and then into what the
// embedded file keeps.
QStringList convertedValues(TDatabase &server, TDatabase &embedded, const TTableDef &table,
                            const QStringList &columns)
{
    QStringList quoted;
    for (const QString &column : columns) quoted.append(server.quoteIdentifier(column));
    TBoundStatement read(
        server,
        QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
            .arg(quoted.join(", "), server.quoteIdentifier(table.Name), quoted.first()),
        false);
    EXPECT_TRUE(read.exec()) << qPrintable(read.lastError().text());
    // Texts go in as UTF-8, as the backup writes them: the driver's UTF-16 binding would take a
    // leading U+FFFE for a byte order mark.
    TBoundStatement describe(embedded, QStringLiteral("SELECT typeof(?), quote(?)"), false);
    TBoundStatement describeText(
        embedded, QStringLiteral("SELECT typeof(CAST(? AS TEXT)), quote(CAST(? AS TEXT))"), false);
    QStringList result;
    while (read.next()) {
        QStringList row;
        for (int i = 0; i < columns.size(); ++i) {
            const int fieldIndex = table.fieldIndex(columns[i]);
            QVariant value = read.value(i);
            if (fieldIndex >= 0) {
                const TFieldDef &field = table.Fields[size_t(fieldIndex)];
                value = embedded.toStorage(field, server.fromStorage(field, value));
            }
            const bool text = value.typeId() == QMetaType::QString;
            TBoundStatement &statement = text ? describeText : describe;
            const QVariant bound = text ? QVariant(value.toString().toUtf8()) : value;
            EXPECT_TRUE(statement.exec({bound, bound})) << qPrintable(statement.lastError().text());
            EXPECT_TRUE(statement.next());
            row << statement.value(0).toString() << statement.value(1).toString();
            statement.finish();
        }
        result.append(row.join(u'|'));
    }
    return result;
}

TEST(DatabaseBackupTest, ServerValuesStoredAsTheProgramStoresThem)
{
    test::EngineTestDatabase source(TEngine::PostgreSQL, "qv_backup_pg_source");
    if (!source.ready())
        GTEST_SKIP() << qPrintable(source.error());
    TDatabase &db = source.database();
    create(db, kindsTable());
    create(db, looseTable());
    // Texts longer than their fields, as in columns widened outside the program.
    exec(db,
         "ALTER TABLE \"Kinds\" ALTER COLUMN \"Code\" TYPE varchar(20), "
         "ALTER COLUMN \"Letter\" TYPE varchar(5), ALTER COLUMN \"Free\" TYPE varchar");
    exec(db,
         "INSERT INTO \"Kinds\" (\"Code\", \"Letter\", \"Small\", \"Tiny\", \"Count\", "
         "\"Ratio\", \"Price\", \"At\", \"Flag\", \"Free\") VALUES "
         "('abcde', 'x', 255, -128, 2147483647, 0.1, 12.3456, '2026-03-29 02:30:00', true, "
         "  'twelve chars'),"
         "('abcdefgh', 'é', 300, 200, -5, 'NaN', -0.0001, '2026-12-13 23:59:59.999', false, "
         "  repeat('long ', 200)),"
         "(E'a\\tb\\\\c', E'\\t', 0, 127, 0, 'Infinity', 0, '1900-01-01', NULL, "
         "  E'line\\nnext\\rback\\\\slash\\ttab\\bbell\\fform\\vvert'),"
         "(E'\\\\N', E'\\\\', NULL, NULL, NULL, '-Infinity', NULL, NULL, NULL, E'\\\\N'),"
         "('', '', 1, 1, 1, 1e300, 999999999999999.9999, NULL, true, 'thirteen char'),"
         "('Crème', 'ß', 2, 2, 2, -2.5e-300, 1, NULL, false, 'Crème brûlée'),"
         "('Crèmes', '€', 3, 3, 3, 3, 2, NULL, true, 'Prix en €uros : 12345678'),"
         "('😀abcd', '😀', 4, 4, 4, 4, 3, NULL, false, '😀'),"
         "('1234😀', 'a', 5, 5, 5, 5, 4, NULL, true, '1234😀'),"
         "(E'\\uFEFFab', E'\\uFEFF', 6, 6, 6, 6, 5, NULL, false, E'\\uFEFFab'),"
         "(E'\\uFDD0x', E'\\uFFFE', 7, 7, 7, 7, 6, NULL, true, E'\\uFFFFz'),"
         "(E'\\x01\\x7f', E'\\x1f', 8, 8, 8, 8, 7, NULL, false, E'\\x01\\x7f'),"
         "(NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL)");
    // Eight times over: rows go into the new file many to a statement, the rest one by one.
    for (int copy = 0; copy < 3; ++copy)
        exec(db,
             "INSERT INTO \"Kinds\" (\"Code\", \"Letter\", \"Small\", \"Tiny\", \"Count\", "
             "\"Ratio\", \"Price\", \"At\", \"Flag\", \"Free\") SELECT \"Code\", \"Letter\", "
             "\"Small\", \"Tiny\", \"Count\", \"Ratio\", \"Price\", \"At\", \"Flag\", \"Free\" "
             "FROM \"Kinds\" ORDER BY \"Id\"");
    exec(db,
         "INSERT INTO \"Loose\" (\"Tag\", \"Note\") VALUES (1, 'one'), (2, 'a\\b'), "
         "(NULL, NULL), (-7, 'six')");
    // Columns changed outside the program: their values still take their fields' kinds.
    exec(db,
         "ALTER TABLE \"Loose\" ALTER COLUMN \"Tag\" TYPE varchar USING ' ' || \"Tag\" || ' ', "
         "ALTER COLUMN \"Note\" TYPE integer USING length(\"Note\")");
    exec(db,
         "INSERT INTO \"Loose\" (\"Tag\", \"Note\") VALUES ('x', 4444), ('99999999999', "
         "5)");
    QTemporaryDir folder;

    RecordingEvents events;
    const TBackupResult result = BackupDatabaseTo(db, folder.path(), events);

    EXPECT_EQ(events.failed, QStringList());
    ASSERT_TRUE(result.replaced);
    const std::unique_ptr<TDatabase> backup = openBackup(folder.path(), "qv_backup_pg_copy");
    const QStringList kinds = {"Id",    "Code",  "Letter", "Small", "Tiny", "Count",
                               "Ratio", "Price", "At",     "Flag",  "Free"};
    const QStringList stored = storedValues(*backup, "Kinds", kinds);
    EXPECT_EQ(stored.size(), 8 * 13);
    EXPECT_EQ(stored.join(u'\n').toStdString(),
              convertedValues(db, *backup, kindsTable(), kinds).join(u'\n').toStdString());
    const QStringList loose = {HiddenRowKey, "Tag", "Note"};
    EXPECT_EQ(storedValues(*backup, "Loose", loose).size(), 6);
    EXPECT_EQ(storedValues(*backup, "Loose", loose).join(u'\n').toStdString(),
              convertedValues(db, *backup, looseTable(), loose).join(u'\n').toStdString());
}

// The progress window may fail while the server's rows stream in: the rest of them are let go,
// the table is told as failed, and the next table is still read in the same snapshot.
TEST(DatabaseBackupTest, FailingProgressEventFailsOnlyItsServerTable)
{
    test::EngineTestDatabase source(TEngine::PostgreSQL, "qv_backup_pg_source");
    if (!source.ready())
        GTEST_SKIP() << qPrintable(source.error());
    TDatabase &db = source.database();
    create(db, itemTable());
    create(db, logTable());
    exec(db,
         "INSERT INTO \"Items\" (\"Code\", \"Name\") SELECT 'C' || g, 'Name ' || g "
         "FROM generate_series(1, 20000) g");
    exec(db, "INSERT INTO \"Log\" (\"Tag\", \"Note\") VALUES (1, 'first'), (2, NULL)");
    QTemporaryDir folder;

    RecordingEvents events;
    events.failMidway = true;
    const TBackupResult result = BackupDatabaseTo(db, folder.path(), events);

    EXPECT_EQ(events.failed, QStringList({"Items"}));
    EXPECT_EQ(result.tablesCopied, 1);
    EXPECT_FALSE(result.replaced);
    // The session is left as it was found: outside any transaction, and usable.
    QSqlQuery query(db.connection());
    ASSERT_TRUE(query.exec("SELECT count(*) FROM \"Log\"")) << qPrintable(query.lastError().text());
    ASSERT_TRUE(query.next());
    EXPECT_EQ(query.value(0).toInt(), 2);
    query.finish();
    EXPECT_TRUE(db.connection().transaction());
    EXPECT_TRUE(db.connection().rollback());
}

// A second session writes one row to each of two tables per transaction while the backup runs.
class PairWriter {
public:
    explicit PairWriter(const QString &databaseName) : m_databaseName(databaseName) {}
    ~PairWriter() { stop(); }

    void start()
    {
        m_thread.reset(QThread::create([this] { write(); }));
        m_thread->start();
    }
    void stop()
    {
        m_stop = true;
        if (m_thread)
            m_thread->wait();
    }
    // Waits until the writer committed some more transactions.
    void waitForMore(int transactions)
    {
        const int target = m_committed + transactions;
        while (m_committed < target && !m_failed) QThread::msleep(5);
    }
    int committed() const { return m_committed; }
    bool failed() const { return m_failed; }
    // Why the writer stopped; read once it stopped.
    QString error() const { return m_error; }

private:
    void write()
    {
        TDatabase db("qv_backup_writer");
        db.configurePostgreSQL(test::PostgresTestServer::host(), test::PostgresTestServer::port(),
                               m_databaseName, test::PostgresTestServer::user());
        QString error;
        if (!db.open(error)) {
            m_error = error;
            m_failed = true;
            return;
        }
        QSqlQuery query(db.connection());
        for (int tag = 1000000; !m_stop; ++tag) {
            const bool ok =
                query.exec("BEGIN") &&
                query.exec(
                    QStringLiteral("INSERT INTO \"Items\" (\"Code\", \"Qty\") VALUES ('w%1', %1)")
                        .arg(tag)) &&
                query.exec(QStringLiteral("INSERT INTO \"Log\" (\"Tag\") VALUES (%1)").arg(tag)) &&
                query.exec("COMMIT");
            if (!ok) {
                m_error = query.lastError().text();
                m_failed = true;
                return;
            }
            ++m_committed;
        }
    }

    QString m_databaseName;
    std::unique_ptr<QThread> m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_failed{false};
    std::atomic<int> m_committed{0};
    QString m_error;
};

TEST(DatabaseBackupTest, ServerDatabaseCopiedAsOneMomentWhileAnotherSessionWrites)
{
    if (!test::PostgresTestServer::available())
        GTEST_SKIP() << "No PostgreSQL test server.";
    test::PostgresTestDatabase server;
    ASSERT_TRUE(server.error().isEmpty()) << qPrintable(server.error());
    TDatabase source("qv_backup_pg_source");
    source.configurePostgreSQL(test::PostgresTestServer::host(), test::PostgresTestServer::port(),
                               server.name(), test::PostgresTestServer::user());
    QString error;
    ASSERT_TRUE(source.open(error)) << qPrintable(error);
    create(source, itemTable());
    create(source, logTable());
    exec(source,
         "INSERT INTO \"Items\" (\"Code\", \"Name\", \"Qty\", \"Price\", \"Sold\", "
         "\"Weight\", \"Taxed\") SELECT 'C' || g, 'Crème ' || g, g, g * 1.2525, "
         "timestamp '2026-12-01 10:00:00.123' + g * interval '1 minute', g / 3.0, "
         "g % 2 = 0 FROM generate_series(1, 5000) g");
    exec(source, "INSERT INTO \"Log\" (\"Tag\", \"Note\") VALUES (1, 'first'), (2, NULL)");
    exec(source, "DELETE FROM \"Items\" WHERE \"ItemNo\" > 4990");

    PairWriter writer(server.name());
    writer.start();
    writer.waitForMore(5);
    RecordingEvents events;
    // Without one snapshot the second table would hold the transactions committed meanwhile.
    events.onOpen = [&](const QString &table) {
        if (table == QLatin1String("Log"))
            writer.waitForMore(20);
    };
    QTemporaryDir folder;
    const TBackupResult result = BackupDatabaseTo(source, folder.path(), events);
    writer.stop();
    ASSERT_FALSE(writer.failed()) << qPrintable(writer.error());

    EXPECT_EQ(result.tablesCopied, 2);
    EXPECT_TRUE(result.replaced);
    const std::unique_ptr<TDatabase> backup = openBackup(folder.path(), "qv_backup_pg_copy");
    const QStringList itemTags =
        rows(*backup, "SELECT Qty FROM Items WHERE Code LIKE 'w%' ORDER BY Qty");
    const QStringList logTags =
        rows(*backup, "SELECT Tag FROM Log WHERE Tag >= 1000000 ORDER BY Tag");
    EXPECT_FALSE(itemTags.isEmpty());
    EXPECT_EQ(itemTags, logTags);
    EXPECT_LT(itemTags.size(), writer.committed());

    // The values read back through the program's storage rules equal the server's.
    const TTableDef items = itemTable();
    const QString columns =
        "\"ItemNo\", \"Code\", \"Name\", \"Qty\", \"Price\", \"Sold\", "
        "\"Weight\", \"Taxed\"";
    auto programValues = [&](TDatabase &db) {
        QSqlQuery query(db.connection());
        EXPECT_TRUE(query.exec(QStringLiteral("SELECT %1 FROM \"Items\" WHERE \"ItemNo\" <= 4990 "
                                              "ORDER BY \"ItemNo\"")
                                   .arg(columns)));
        QStringList values;
        while (query.next())
            for (int i = 0; i < 8; ++i)
                values.append(db.fromStorage(items.Fields[size_t(i)], query.value(i)).toString());
        return values;
    };
    const QStringList fromBackup = programValues(*backup);
    EXPECT_EQ(fromBackup.size(), 4990 * 8);
    EXPECT_EQ(fromBackup, programValues(source));
    // Stored as the program stores them in an embedded file of its own.
    EXPECT_EQ(rows(*backup,
                   "SELECT DISTINCT typeof(ItemNo), typeof(Code), typeof(Qty), "
                   "typeof(Price), typeof(Sold), typeof(Weight), typeof(Taxed) FROM Items "
                   "WHERE ItemNo <= 4990"),
              QStringList({"integer|text|integer|integer|text|real|integer"}));
    EXPECT_EQ(StoredTableDef(*backup, "Items"), itemTable());
    // The deleted rows' numbers and those the writer took are never given again.
    EXPECT_GE(KeySequenceHighWater(*backup, "Items", "ItemNo"), 5000 + itemTags.size());
}

}  // namespace
}  // namespace qv
