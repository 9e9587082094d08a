#include "framework/db/DatabaseBackup.h"

#include "framework/core/Translation.h"
#include "framework/db/BoundStatement.h"
#include "framework/db/DataNexus.h"
#include "framework/db/Database.h"
#include "framework/db/FieldValue.h"
#include "framework/db/PgCopyReader.h"
#include "framework/db/SQLiteHandle.h"
#include "framework/db/TableStore.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace qv {

namespace {

// The new backup is written under this name beside the previous one until it is complete.
constexpr const char *PartialSuffix = ".partial";
// The schema name of an embedded source on the new file's connection.
constexpr const char *AttachedSource = "qv_source";
// Rows copied between two progress reports on SQLite, where one statement copies them.
constexpr int SQLiteRowsPerStep = 20000;
// The page size of the new file.
constexpr int PageBytes = 16384;
// The new file's page cache while rows are stored: they stay in memory until written in large runs.
constexpr int FillCacheKiB = 131072;
// The keys of an index are sorted in runs of this size on helper threads, then merged.
constexpr int SortRunKiB = 4096;

void run(QSqlQuery &query, const QString &statement)
{
    if (!query.exec(statement))
        throw EBackupFailure(statement + QStringLiteral(": ") + query.lastError().text());
}

void run(const TDatabase &database, const QString &statement)
{
    QSqlQuery query(database.connection());
    run(query, statement);
}

QString keyColumn(const TTableDef &table)
{
    const int autoInc = table.autoIncField();
    return autoInc >= 0 ? table.Fields[size_t(autoInc)].Name : QLatin1String(HiddenRowKey);
}

TTableDef storedDefinition(TDatabase &source, const QString &tableName)
{
    std::optional<TTableDef> definition = StoredTableDef(source, tableName);
    if (!definition)
        throw EBackupFailure(_("The table has no stored definition."));
    // Stored under the name the catalog gives, which is the one the rows are read from.
    definition->Name = tableName;
    return *definition;
}

void removeDatabaseFiles(const QString &path)
{
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-journal"));
}

// The rename that puts the new backup in place is kept through a power cut only once the folder
// that holds it is written to disk.
void syncFolder(const QString &folder)
{
    const int descriptor =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return;
    ::fsync(descriptor);
    ::close(descriptor);
}

// Drops the unfinished new backup unless it was put in place; never throws.
class PartialFileGuard {
public:
    explicit PartialFileGuard(QString path) : m_path(std::move(path))
    {
        removeDatabaseFiles(m_path);
    }
    ~PartialFileGuard()
    {
        if (!m_kept)
            removeDatabaseFiles(m_path);
    }
    PartialFileGuard(const PartialFileGuard &) = delete;
    PartialFileGuard &operator=(const PartialFileGuard &) = delete;
    void keep() { m_kept = true; }

private:
    QString m_path;
    bool m_kept = false;
};

// Statements run on the source connection that must be undone whatever happens; never throws.
class SourceStatementOnExit {
public:
    SourceStatementOnExit(const TDatabase &database, QString statement)
        : m_connection(database.connection()), m_statement(std::move(statement))
    {
    }
    ~SourceStatementOnExit()
    {
        if (!m_statement.isEmpty()) {
            QSqlQuery query(m_connection);
            query.exec(m_statement);
        }
    }
    SourceStatementOnExit(const SourceStatementOnExit &) = delete;
    SourceStatementOnExit &operator=(const SourceStatementOnExit &) = delete;
    void dismiss() { m_statement.clear(); }

private:
    QSqlDatabase m_connection;
    QString m_statement;
};

// The failure of the new file's storage, a full or failing medium, as the system tells it (in the
// user's language, where the engine's own words are not translated); else the engine's text.
QString targetFailureText(sqlite3 *handle, const QString &engineText)
{
    if (!handle)
        return engineText;
    int systemError = 0;
    switch (sqlite3_extended_errcode(handle) & 0xFF) {
        case SQLITE_FULL:
            systemError = ENOSPC;
            break;
        case SQLITE_IOERR:
        case SQLITE_CANTOPEN:
            systemError = sqlite3_system_errno(handle);
            break;
        default:
            break;
    }
    return systemError != 0 ? QString::fromLocal8Bit(std::strerror(systemError)) : engineText;
}

// Makes the new file durable before the rename puts it in place.
void syncFile(const QString &path)
{
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0 || ::fsync(descriptor) != 0) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        if (descriptor >= 0)
            ::close(descriptor);
        throw EBackupFailure(path + QStringLiteral(": ") + reason);
    }
    ::close(descriptor);
}

// Writes what the new file holds so far to disk while the indexes are built, so that the sync
// before the rename has only the rest left. Its failures are left for that sync to find.
class BackgroundWriteBack {
public:
    BackgroundWriteBack() = default;
    ~BackgroundWriteBack() { wait(); }
    BackgroundWriteBack(const BackgroundWriteBack &) = delete;
    BackgroundWriteBack &operator=(const BackgroundWriteBack &) = delete;

    void start(const QString &path)
    {
        wait();
        try {
            m_thread = std::thread([file = QFile::encodeName(path)] {
                const int descriptor = ::open(file.constData(), O_RDONLY | O_CLOEXEC);
                if (descriptor >= 0) {
                    ::fdatasync(descriptor);
                    ::close(descriptor);
                }
            });
        } catch (const std::system_error &) {
            // Without a thread the final sync writes it all.
        }
    }

    void wait()
    {
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    std::thread m_thread;
};

// While the indexes of a table are built nothing else runs, so SQLite may sort their keys on
// helper threads: in runs as large as the page cache, each sorted by a helper while the table is
// read on, then merged. With one run for all keys, as the cache of the fill would give, one
// thread does the whole sort. The cache is made small for the build and given back afterwards.
class ParallelIndexSort {
public:
    explicit ParallelIndexSort(const TDatabase &target) : m_connection(target.connection())
    {
        const unsigned processors = std::thread::hardware_concurrency();
        if (processors < 2)
            return;
        QSqlQuery query(m_connection);
        // SQLite answers with the helpers it grants: none where it was built without them.
        if (query.exec(QStringLiteral("PRAGMA threads = %1").arg(processors - 1)) && query.next() &&
            query.value(0).toInt() > 0)
            m_cacheReduced = query.exec(QStringLiteral("PRAGMA cache_size = -%1").arg(SortRunKiB));
    }
    ~ParallelIndexSort()
    {
        QSqlQuery query(m_connection);
        query.exec(QStringLiteral("PRAGMA threads = 0"));
        if (m_cacheReduced)
            query.exec(QStringLiteral("PRAGMA cache_size = -%1").arg(FillCacheKiB));
    }
    ParallelIndexSort(const ParallelIndexSort &) = delete;
    ParallelIndexSort &operator=(const ParallelIndexSort &) = delete;

private:
    QSqlDatabase m_connection;
    bool m_cacheReduced = false;
};

// One row at a time into a table of the new file, bound straight to the SQLite library: the
// values of a million rows would otherwise each go through the driver's named placeholders.
// Values are stored as the driver stores them: whole numbers as integers, texts as UTF-8, byte
// arrays as blobs.
class SQLiteRowInsert {
public:
    // rows: the rows each statement stores, their values bound one row after the other.
    SQLiteRowInsert(const TDatabase &target, const QString &table, const QStringList &columns,
                    int rows = 1)
        : m_handle(SQLiteHandle(target.connection()))
    {
        const QString row =
            u'(' + QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", ")) +
            u')';
        const QByteArray sql =
            QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                .arg(target.quoteIdentifier(table), columns.join(QStringLiteral(", ")),
                     QStringList(rows, row).join(QStringLiteral(", ")))
                .toUtf8();
        if (!m_handle || sqlite3_prepare_v2(m_handle, sql.constData(), int(sql.size()),
                                            &m_statement, nullptr) != SQLITE_OK)
            fail();
    }
    ~SQLiteRowInsert() { sqlite3_finalize(m_statement); }

    // Rows stored by one statement: the engine's work per statement is shared among them, as
    // many as its limit of bound values lets.
    static int rowsPerStatement(const TDatabase &target, qsizetype columns)
    {
        constexpr int MostRows = 32;
        sqlite3 *handle = SQLiteHandle(target.connection());
        const int values = handle ? sqlite3_limit(handle, SQLITE_LIMIT_VARIABLE_NUMBER, -1) : 0;
        return std::clamp(int(values / std::max<qsizetype>(columns, 1)), 1, MostRows);
    }
    SQLiteRowInsert(const SQLiteRowInsert &) = delete;
    SQLiteRowInsert &operator=(const SQLiteRowInsert &) = delete;

    // Binds the value to its place among the statement's values, counted from 0 over the rows
    // one after the other.
    void bind(int place, const QVariant &value)
    {
        const int position = place + 1;
        int rc = SQLITE_OK;
        if (value.isNull()) {
            rc = sqlite3_bind_null(m_statement, position);
        } else {
            switch (value.typeId()) {
                case QMetaType::Bool:
                case QMetaType::Int:
                case QMetaType::UInt:
                case QMetaType::LongLong:
                case QMetaType::Short:
                case QMetaType::UShort:
                    rc = sqlite3_bind_int64(m_statement, position, value.toLongLong());
                    break;
                case QMetaType::Double:
                case QMetaType::Float:
                    rc = sqlite3_bind_double(m_statement, position, value.toDouble());
                    break;
                case QMetaType::QByteArray: {
                    const QByteArray bytes = value.toByteArray();
                    rc = sqlite3_bind_blob64(m_statement, position, bytes.constData(),
                                             sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT);
                    break;
                }
                default: {
                    const QByteArray text = value.toString().toUtf8();
                    rc = sqlite3_bind_text64(m_statement, position, text.constData(),
                                             sqlite3_uint64(text.size()), SQLITE_TRANSIENT,
                                             SQLITE_UTF8);
                    break;
                }
            }
        }
        if (rc != SQLITE_OK)
            fail();
    }

    void bindNull(int place) { check(sqlite3_bind_null(m_statement, place + 1)); }
    void bindInteger(int place, sqlite3_int64 value)
    {
        check(sqlite3_bind_int64(m_statement, place + 1, value));
    }
    void bindDouble(int place, double value)
    {
        check(sqlite3_bind_double(m_statement, place + 1, value));
    }
    // The text stays where it is until the rows are stored.
    void bindUtf8(int place, const char *text, int length)
    {
        check(sqlite3_bind_text(m_statement, place + 1, text, length, SQLITE_STATIC));
    }

    // Stores the bound rows.
    void insert()
    {
        const int rc = sqlite3_step(m_statement);
        sqlite3_reset(m_statement);
        sqlite3_clear_bindings(m_statement);
        if (rc != SQLITE_DONE)
            fail();
    }

private:
    void check(int rc) const
    {
        if (rc != SQLITE_OK)
            fail();
    }

    [[noreturn]] void fail() const
    {
        throw EBackupFailure(
            m_handle ? targetFailureText(m_handle, QString::fromUtf8(sqlite3_errmsg(m_handle)))
                     : QStringLiteral("The new file gives no SQLite handle."));
    }

    sqlite3 *m_handle = nullptr;
    sqlite3_stmt *m_statement = nullptr;
};

// True when the eight bytes are ASCII characters other than NUL.
bool plainAsciiWord(const unsigned char *bytes)
{
    constexpr quint64 Ones = 0x0101010101010101ULL;
    constexpr quint64 HighBits = 0x8080808080808080ULL;
    quint64 word;
    std::memcpy(&word, bytes, sizeof word);
    return ((word & HighBits) | ((word - Ones) & ~word & HighBits)) == 0;
}

// The number of UTF-16 units of a text the server sent, for the texts whose conversion to the
// program's strings is plain: ASCII without NUL, and two- and three-byte sequences below U+F000
// (no byte order mark, no noncharacters, no surrogates). Null for any other text.
std::optional<int> plainUtf8Length(const char *text, int length)
{
    int units = 0;
    const auto *byte = reinterpret_cast<const unsigned char *>(text);
    const auto *end = byte + length;
    auto continuation = [&](const unsigned char *at) { return at < end && (*at & 0xC0) == 0x80; };
    while (byte < end) {
        if (end - byte >= 8 && plainAsciiWord(byte)) {
            byte += 8;
            units += 8;
            continue;
        }
        const unsigned char lead = *byte;
        if (lead >= 0x01 && lead < 0x80) {
            ++byte;
        } else if (lead >= 0xC2 && lead <= 0xDF && continuation(byte + 1)) {
            byte += 2;
        } else if (lead >= 0xE0 && lead <= 0xEE && continuation(byte + 1) &&
                   continuation(byte + 2) && (lead != 0xE0 || byte[1] >= 0xA0) &&
                   (lead != 0xED || byte[1] < 0xA0)) {
            byte += 3;
        } else {
            return std::nullopt;
        }
        ++units;
    }
    return units;
}

// Parses a whole decimal number as the server writes integers.
std::optional<qint64> integerText(const char *text, int length)
{
    bool ok = false;
    const qint64 value = QByteArray::fromRawData(text, length).toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// How one column's values go from the server's text into the new file. The usual column of each
// common field kind is bound straight from the text, as the program's conversion would store it;
// every other value goes through that conversion.
class ServerColumn {
public:
    // field: null for the hidden row key.
    ServerColumn(const TDatabase &source, const TDatabase &target, const TFieldDef *field, Oid type)
        : m_source(source),
          m_target(target),
          m_field(field),
          m_type(type),
          m_route(routeOf(field, type))
    {
        if (m_route == Route::Integer && field) {
            const TIntegerRange range = IntegerRange(field->Kind);
            m_low = range.low;
            m_high = range.high;
        }
        if (m_route == Route::Text)
            m_maxUnits = field->Kind == TFieldKind::Char ? 1 : field->Units;
    }

    void bind(SQLiteRowInsert &insert, int place, const TPgCopyReader::Value &value) const
    {
        if (value.Null) {
            insert.bindNull(place);
            return;
        }
        switch (m_route) {
            case Route::Text:
                if (const std::optional<int> units = plainUtf8Length(value.Text, value.Length);
                    units && (m_maxUnits <= 0 || *units <= m_maxUnits)) {
                    insert.bindUtf8(place, value.Text, value.Length);
                    return;
                }
                break;
            case Route::Integer:
                if (const std::optional<qint64> number = integerText(value.Text, value.Length)) {
                    insert.bindInteger(place, std::clamp(*number, m_low, m_high));
                    return;
                }
                break;
            case Route::Double: {
                const double number = QByteArray::fromRawData(value.Text, value.Length).toDouble();
                if (std::isfinite(number))
                    insert.bindDouble(place, number);
                else
                    insert.bindNull(place);
                return;
            }
            case Route::Boolean:
                insert.bindInteger(place, value.Text[0] == 't' ? 1 : 0);
                return;
            case Route::Converted:
                break;
        }
        const QVariant read = PgTextValue(value.Text, value.Length, m_type);
        insert.bind(place, m_field
                               ? m_target.toStorage(*m_field, m_source.fromStorage(*m_field, read))
                               : read);
    }

private:
    enum class Route { Text, Integer, Double, Boolean, Converted };

    static Route routeOf(const TFieldDef *field, Oid type)
    {
        const bool integerColumn = type == Int2Type || type == Int4Type || type == Int8Type;
        if (!field)
            return integerColumn ? Route::Integer : Route::Converted;
        switch (field->Kind) {
            case TFieldKind::Char:
            case TFieldKind::ShortString:
                return type == TextType || type == VarcharType || type == BpcharType
                           ? Route::Text
                           : Route::Converted;
            case TFieldKind::Byte:
            case TFieldKind::Int8:
            case TFieldKind::Int16:
            case TFieldKind::Int32:
            case TFieldKind::AutoInc:
                return integerColumn ? Route::Integer : Route::Converted;
            case TFieldKind::Double:
                return type == Float4Type || type == Float8Type ? Route::Double : Route::Converted;
            case TFieldKind::Boolean:
                return type == BoolType ? Route::Boolean : Route::Converted;
            default:
                return Route::Converted;
        }
    }

    const TDatabase &m_source;
    const TDatabase &m_target;
    const TFieldDef *m_field;
    Oid m_type;
    Route m_route;
    qint64 m_low = std::numeric_limits<qint64>::min();
    qint64 m_high = std::numeric_limits<qint64>::max();
    int m_maxUnits = 0;
};

class BackupRun {
public:
    BackupRun(TDatabase &source, const QString &backupFolder, TBackupEvents &events)
        : m_source(source),
          m_finalPath(BackupDatabasePath(backupFolder)),
          m_partialPath(m_finalPath + QLatin1String(PartialSuffix)),
          m_folder(backupFolder),
          m_events(events)
    {
    }

    TBackupResult perform()
    {
        PartialFileGuard partial(m_partialPath);
        const QStringList tables = BackupTableNames(m_source);
        {
            m_target = openTarget();
            const bool fromServer = m_source.engine() == TEngine::PostgreSQL;
            // The server's rows are read in one snapshot; the embedded file is read through the
            // new file's connection, which its statements copy from directly.
            const QString begin =
                fromServer ? QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY")
                           : QString();
            if (fromServer) {
                run(m_source, begin);
                // The definitions are read in the snapshot too.
                m_source.forgetDefinitions();
            } else {
                attachSource();
            }
            SourceStatementOnExit end(
                fromServer ? m_source : *m_target,
                fromServer
                    ? QStringLiteral("ROLLBACK")
                    : QStringLiteral("DETACH DATABASE %1").arg(QLatin1String(AttachedSource)));
            copyEach(tables);
            if (fromServer) {
                run(m_source, QStringLiteral("COMMIT"));
                end.dismiss();
            }
        }
        m_target.reset();
        m_writeBack.wait();
        if (m_result.tablesFailed == 0) {
            syncFile(m_partialPath);
            if (std::rename(QFile::encodeName(m_partialPath).constData(),
                            QFile::encodeName(m_finalPath).constData()) != 0)
                throw EBackupFailure(QStringLiteral("%1: %2").arg(
                    m_finalPath, QString::fromLocal8Bit(std::strerror(errno))));
            partial.keep();
            syncFolder(m_folder);
            m_result.replaced = true;
        }
        return m_result;
    }

private:
    // A statement on the new file failed: told by the system's reason when the medium refused.
    [[noreturn]] void failOnTarget(const QString &engineText) const
    {
        throw EBackupFailure(targetFailureText(SQLiteHandle(m_target->connection()), engineText));
    }

    // Each table is opened, copied and counted; its failure is told and the next one follows.
    void copyEach(const QStringList &tables)
    {
        for (const QString &table : tables) {
            m_events.afterTableOpen(table);
            try {
                copyTable(table);
                ++m_result.tablesCopied;
            } catch (const std::exception &failure) {
                ++m_result.tablesFailed;
                m_events.reportError(table, QString::fromUtf8(failure.what()));
            }
        }
    }

    std::unique_ptr<TDatabase> openTarget()
    {
        // Made here first: a folder that cannot be written is then told with the system's reason,
        // where the engine would only say that it cannot open a database file. The backup holds
        // what the database holds, so no one may read it who may not read the database.
        const mode_t mode = sourceFileMode();
        const int created = ::open(QFile::encodeName(m_partialPath).constData(),
                                   O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (created < 0 || ::fchmod(created, mode) != 0) {
            const QString reason = qt_error_string(errno);
            if (created >= 0)
                ::close(created);
            throw EBackupFailure(reason);
        }
        ::close(created);
        auto target = std::make_unique<TDatabase>(QStringLiteral("qv_backup_target"));
        target->configureSQLite(m_partialPath);
        QString error;
        if (!target->open(error))
            throw EBackupFailure(m_partialPath + QStringLiteral(": ") + error);
        // Pages four times the usual size, set before the file is first written: a million
        // rows fill a quarter as many of them, so storing the rows writes fewer and building
        // each index reads fewer. The program opens a file of any page size.
        run(*target, QStringLiteral("PRAGMA page_size = %1").arg(PageBytes));
        // An unfinished file is thrown away after a crash, so it needs neither a journal on disk
        // nor a sync per transaction: the whole file is synced once, before it is put in place.
        run(*target, QStringLiteral("PRAGMA journal_mode = MEMORY"));
        run(*target, QStringLiteral("PRAGMA synchronous = OFF"));
        // Nothing else opens the unfinished file: it keeps its lock, and its pages stay in memory
        // (at most 128 MB) until they are written in large runs.
        run(*target, QStringLiteral("PRAGMA cache_size = -%1").arg(FillCacheKiB));
        run(*target, QStringLiteral("PRAGMA locking_mode = EXCLUSIVE"));
        // Building an index reads the whole table again: mapped, its pages are read in place
        // instead of being copied out of the system's cache once for every index.
        run(*target, QStringLiteral("PRAGMA mmap_size = 1073741824"));
        return target;
    }

    // The permissions of the database file; a database on a server is its owner's only.
    mode_t sourceFileMode() const
    {
        struct stat status {};
        if (m_source.engine() == TEngine::SQLite &&
            ::stat(QFile::encodeName(m_source.connection().databaseName()).constData(), &status) ==
                0)
            return status.st_mode & 0777;
        return 0600;
    }

    void attachSource()
    {
        TBoundStatement attach(
            *m_target, QStringLiteral("ATTACH DATABASE ? AS %1").arg(QLatin1String(AttachedSource)),
            false);
        if (!attach.exec({m_source.connection().databaseName()}))
            throw EBackupFailure(attach.lastError().text());
    }

    // The table is made without its indexes, filled, and then indexed: building an index once
    // over all rows is much faster than keeping it up to date row by row.
    void copyTable(const QString &table)
    {
        const TTableDef definition = storedDefinition(m_source, table);
        if (m_source.engine() == TEngine::SQLite && copyEmbeddedTableWhole(definition))
            return;
        TTableDef bare = definition;
        bare.Indexes.clear();
        QString error;
        if (!CreateTable(*m_target, bare, error))
            failOnTarget(error);
        QStringList columns;
        for (const QString &column : columnNames(definition))
            columns.append(m_source.quoteIdentifier(column));
        fillInOneTransaction(definition, [&] {
            if (m_source.engine() == TEngine::SQLite)
                copyEmbeddedRows(table, columns);
            else
                copyServerRows(definition, columns);
        });
        m_writeBack.start(m_partialPath);
        {
            const ParallelIndexSort sort(*m_target);
            if (!CreateTableIndexes(*m_target, definition, error))
                failOnTarget(error);
        }
        m_events.tableProgress(100);
    }

    // SQLite to SQLite, when the stored table has exactly the columns of the new one: one
    // statement lets the engine move the stored records and the entries of every index as they
    // are, already in order, so that no index has to be sorted again. False, with nothing
    // created, when the columns differ; the copy by columns does it then.
    bool copyEmbeddedTableWhole(const TTableDef &definition)
    {
        const QStringList expected = columnNames(definition);
        if (tableColumns(*m_target, QLatin1String(AttachedSource), definition.Name) != expected)
            return false;
        QString error;
        if (!CreateTable(*m_target, definition, error))
            failOnTarget(error);
        if (tableColumns(*m_target, QStringLiteral("main"), definition.Name) != expected)
            throw EBackupFailure(_("%1: the new table's columns differ from the stored table's.")
                                     .arg(definition.Name));
        const QString from =
            QLatin1String(AttachedSource) + u'.' + m_target->quoteIdentifier(definition.Name);
        fillInOneTransaction(definition, [&] {
            StatementProgress progress(*this, rowCount(*m_target, from),
                                       int(definition.Indexes.size()));
            QSqlQuery copy(m_target->connection());
            const bool copied =
                copy.exec(QStringLiteral("INSERT INTO %1 SELECT * FROM %2")
                              .arg(m_target->quoteIdentifier(definition.Name), from));
            progress.rethrowFailure();
            if (!copied)
                failOnTarget(copy.lastError().text());
        });
        m_events.tableProgress(100);
        return true;
    }

    // The columns of the table as the program makes it: the hidden row key first when no field
    // is the key.
    static QStringList columnNames(const TTableDef &definition)
    {
        QStringList names;
        if (definition.autoIncField() < 0)
            names.append(QLatin1String(HiddenRowKey));
        for (const TFieldDef &field : definition.Fields) names.append(field.Name);
        return names;
    }

    // Fills the new table in one transaction of the new file and carries the key counter over,
    // so that a failed table leaves nothing half copied.
    void fillInOneTransaction(const TTableDef &definition, const std::function<void()> &fill)
    {
        const qint64 highWater =
            definition.autoIncField() >= 0
                ? KeySequenceHighWater(m_source, definition.Name, keyColumn(definition))
                : 0;
        QSqlDatabase target = m_target->connection();
        if (!target.transaction())
            throw EBackupFailure(target.lastError().text());
        try {
            m_events.tableProgress(0);
            fill();
            if (highWater > 0)
                SetKeySequence(*m_target, definition.Name, keyColumn(definition), highWater);
            if (!target.commit())
                failOnTarget(target.lastError().text());
        } catch (...) {
            target.rollback();
            throw;
        }
    }

    static QStringList tableColumns(TDatabase &database, const QString &schema,
                                    const QString &table)
    {
        TBoundStatement info(database, QStringLiteral("SELECT name FROM pragma_table_info(?, ?)"),
                             false);
        if (!info.exec({table, schema}))
            throw EBackupFailure(info.lastError().text());
        QStringList names;
        while (info.next()) names.append(info.value(0).toString());
        return names;
    }

    // Tells how far one long statement on the new file has come. The engine moves a row of the
    // table or of an index in about OperationsPerRow of its steps, which gives the share done
    // from the steps taken so far; it stays below 100 until the statement is over.
    class StatementProgress {
    public:
        StatementProgress(BackupRun &run, qint64 rows, int indexes)
            : m_run(run),
              m_handle(SQLiteHandle(run.m_target->connection())),
              m_expectedSteps(std::max<qint64>(1, rows * OperationsPerRow * (1 + indexes)))
        {
            if (m_handle)
                sqlite3_progress_handler(m_handle, StepsPerCall, &StatementProgress::called, this);
        }
        ~StatementProgress()
        {
            if (m_handle)
                sqlite3_progress_handler(m_handle, 0, nullptr, nullptr);
        }
        StatementProgress(const StatementProgress &) = delete;
        StatementProgress &operator=(const StatementProgress &) = delete;

        // A failure of the events cannot pass through the engine: it stops the statement and is
        // thrown again here.
        void rethrowFailure()
        {
            if (m_failure)
                std::rethrow_exception(std::exchange(m_failure, nullptr));
        }

    private:
        static constexpr int StepsPerCall = 100000;
        static constexpr qint64 OperationsPerRow = 4;

        static int called(void *context)
        {
            auto *self = static_cast<StatementProgress *>(context);
            self->m_steps += StepsPerCall;
            try {
                self->m_run.reportRows(std::min(self->m_steps, self->m_expectedSteps * 99 / 100),
                                       self->m_expectedSteps, self->m_reported);
            } catch (...) {
                self->m_failure = std::current_exception();
                return 1;
            }
            return 0;
        }

        BackupRun &m_run;
        sqlite3 *m_handle;
        qint64 m_expectedSteps;
        qint64 m_steps = 0;
        int m_reported = 0;
        std::exception_ptr m_failure;
    };

    qint64 rowCount(const TDatabase &database, const QString &table)
    {
        QSqlQuery count(database.connection());
        run(count, QStringLiteral("SELECT count(*) FROM %1").arg(table));
        const qint64 total = count.next() ? count.value(0).toLongLong() : 0;
        count.finish();
        return total;
    }

    void reportRows(qint64 copied, qint64 total, int &reported)
    {
        const int percent = total > 0 ? int(std::min<qint64>(copied * 100 / total, 100)) : 100;
        if (percent != reported) {
            reported = percent;
            m_events.tableProgress(percent);
        }
    }

    // SQLite to SQLite: the stored values are copied as they are, by the engine itself, a step
    // of rows at a time in key order so that the progress can be told.
    void copyEmbeddedRows(const QString &table, const QStringList &columns)
    {
        const QString from =
            QLatin1String(AttachedSource) + u'.' + m_target->quoteIdentifier(table);
        const QString to = m_target->quoteIdentifier(table);
        const QString columnList = columns.join(QStringLiteral(", "));
        const qint64 total = rowCount(*m_target, from);
        TBoundStatement step(*m_target,
                             QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3 WHERE rowid > ? "
                                            "ORDER BY rowid LIMIT %4")
                                 .arg(to, columnList, from)
                                 .arg(SQLiteRowsPerStep),
                             true);
        TBoundStatement last(*m_target, QStringLiteral("SELECT max(rowid) FROM %1").arg(to), true);
        qint64 copied = 0;
        qint64 lastRow = std::numeric_limits<qint64>::min();
        int reported = 0;
        for (;;) {
            if (!step.exec({lastRow}))
                failOnTarget(step.lastError().text());
            const int rows = step.numRowsAffected();
            copied += rows;
            if (rows < SQLiteRowsPerStep)
                break;
            if (!last.exec() || !last.next())
                throw EBackupFailure(last.lastError().text());
            lastRow = last.value(0).toLongLong();
            last.finish();
            reportRows(copied, total, reported);
        }
    }

    // PostgreSQL to SQLite: each value is turned from the server's storage into the embedded
    // one's. A failed table leaves the snapshot usable for the next one.
    void copyServerRows(const TTableDef &definition, const QStringList &columns)
    {
        run(m_source, QStringLiteral("SAVEPOINT qv_backup_table"));
        try {
            copyServerRowsInSavepoint(definition, columns);
            run(m_source, QStringLiteral("RELEASE SAVEPOINT qv_backup_table"));
        } catch (...) {
            QSqlQuery undo(m_source.connection());
            undo.exec(QStringLiteral("ROLLBACK TO SAVEPOINT qv_backup_table"));
            throw;
        }
    }

    void copyServerRowsInSavepoint(const TTableDef &definition, const QStringList &columns)
    {
        const QString from = m_source.quoteIdentifier(definition.Name);
        const qint64 total = rowCount(m_source, from);
        // Streamed as the server's dump tool reads a table: the server goes on sending while
        // the rows are stored, with no more than the socket's buffers in memory.
        TPgCopyReader rows;
        if (!rows.start(
                m_source,
                QStringLiteral("SELECT %1 FROM %2").arg(columns.join(QStringLiteral(", ")), from)))
            throw EBackupFailure(rows.error());
        std::vector<ServerColumn> converters;
        const bool hiddenKey = definition.autoIncField() < 0;
        for (size_t column = 0; column < rows.columnTypes().size(); ++column) {
            const TFieldDef *field =
                hiddenKey ? (column == 0 ? nullptr : &definition.Fields.at(column - 1))
                          : &definition.Fields.at(column);
            converters.emplace_back(m_source, *m_target, field, rows.columnTypes()[column]);
        }
        const int rowsPerStatement = SQLiteRowInsert::rowsPerStatement(*m_target, columns.size());
        SQLiteRowInsert manyRows(*m_target, definition.Name, columns, rowsPerStatement);
        SQLiteRowInsert oneRow(*m_target, definition.Name, columns);
        qint64 copied = 0;
        int reported = 0;
        // The rows are read from the server on a second thread while this one stores them.
        TPgCopyStream stream(rows);
        while (const TPgCopyStream::Batch *batch = stream.next()) {
            const TPgCopyReader::Value *values = batch->Values.data();
            const auto bindRow = [&](SQLiteRowInsert &insert, int firstPosition) {
                for (size_t column = 0; column < converters.size(); ++column)
                    converters[column].bind(insert, firstPosition + int(column), *values++);
            };
            int row = 0;
            for (; row + rowsPerStatement <= batch->Rows; row += rowsPerStatement) {
                for (int n = 0; n < rowsPerStatement; ++n)
                    bindRow(manyRows, n * int(converters.size()));
                manyRows.insert();
            }
            for (; row < batch->Rows; ++row) {
                bindRow(oneRow, 0);
                oneRow.insert();
            }
            copied += batch->Rows;
            reportRows(copied, total, reported);
        }
        if (!stream.error().isEmpty())
            throw EBackupFailure(stream.error());
        reportRows(copied, total, reported);
    }

    TDatabase &m_source;
    std::unique_ptr<TDatabase> m_target;
    QString m_finalPath;
    QString m_partialPath;
    QString m_folder;
    TBackupEvents &m_events;
    TBackupResult m_result;
    BackgroundWriteBack m_writeBack;
};

}  // namespace

QString BackupDatabasePath(const QString &backupFolder)
{
    return QDir(backupFolder).filePath(QLatin1String(SingleUserDatabaseFile));
}

QStringList BackupTableNames(TDatabase &source)
{
    QStringList tables;
    for (const QString &table : source.tableNames()) {
        // The message relay's list of connected programs describes this moment's sessions only.
        if (!table.startsWith(QLatin1String("qv_"), Qt::CaseInsensitive))
            tables.append(table);
    }
    tables.sort(Qt::CaseInsensitive);
    return tables;
}

TBackupResult BackupDatabaseTo(TDatabase &source, const QString &backupFolder,
                               TBackupEvents &events)
{
    return BackupRun(source, backupFolder, events).perform();
}

}  // namespace qv
