#include "framework/db/DatabaseBackup.h"

#include "framework/core/Translation.h"
#include "framework/db/BoundStatement.h"
#include "framework/db/DataNexus.h"
#include "framework/db/Database.h"
#include "framework/db/TableStore.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <map>
#include <optional>
#include <stdexcept>

namespace qv {

namespace {

// The new backup is written under this name beside the previous one until it is complete.
constexpr const char *PartialSuffix = ".partial";
// The schema name of the new backup on the SQLite source's connection.
constexpr const char *AttachedBackup = "qv_backup";
// Rows copied between two progress reports on SQLite, where one statement copies them.
constexpr int SQLiteRowsPerStep = 20000;

class BackupFailure : public std::runtime_error {
public:
    explicit BackupFailure(const QString &message) : std::runtime_error(message.toStdString()) {}
};

void run(QSqlQuery &query, const QString &statement)
{
    if (!query.exec(statement))
        throw BackupFailure(statement + QStringLiteral(": ") + query.lastError().text());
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
        throw BackupFailure(_("The table has no stored definition."));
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
    const int descriptor = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (descriptor < 0)
        return;
    ::fsync(descriptor);
    ::close(descriptor);
}

// Drops the unfinished new backup unless it was put in place; never throws.
class PartialFileGuard {
public:
    explicit PartialFileGuard(QString path) : m_path(std::move(path)) { removeDatabaseFiles(m_path); }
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
        if (m_source.engine() == TEngine::SQLite)
            copyFromSQLite(tables);
        else
            copyFromPostgreSQL(tables);
        if (m_result.tablesFailed == 0) {
            if (std::rename(QFile::encodeName(m_partialPath).constData(),
                            QFile::encodeName(m_finalPath).constData()) != 0)
                throw BackupFailure(QStringLiteral("%1: %2").arg(
                    m_finalPath, QString::fromLocal8Bit(std::strerror(errno))));
            partial.keep();
            syncFolder(m_folder);
            m_result.replaced = true;
        }
        return m_result;
    }

private:
    // Each table is opened, copied and counted; its failure is told and the next one follows.
    template <typename CopyTable>
    void copyEach(const QStringList &tables, CopyTable copyTable)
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
        auto target = std::make_unique<TDatabase>(QStringLiteral("qv_backup_target"));
        target->configureSQLite(m_partialPath);
        QString error;
        if (!target->open(error))
            throw BackupFailure(m_partialPath + QStringLiteral(": ") + error);
        return target;
    }

    // SQLite to SQLite: the tables are made on the new file first, then the source's connection,
    // which knows the collations the indexes use, copies the stored values as they are, inside
    // one transaction of its own.
    void copyFromSQLite(const QStringList &tables)
    {
        std::map<QString, QString> creationFailures;
        std::map<QString, TTableDef> definitions;
        {
            std::unique_ptr<TDatabase> target = openTarget();
            for (const QString &table : tables) {
                try {
                    const TTableDef definition = storedDefinition(m_source, table);
                    QString error;
                    if (!CreateTable(*target, definition, error))
                        throw BackupFailure(error);
                    definitions.emplace(table, definition);
                } catch (const std::exception &failure) {
                    creationFailures.emplace(table, QString::fromUtf8(failure.what()));
                }
            }
        }
        TBoundStatement attach(m_source, QStringLiteral("ATTACH DATABASE ? AS %1")
                                             .arg(QLatin1String(AttachedBackup)),
                               false);
        if (!attach.exec({m_partialPath}))
            throw BackupFailure(attach.lastError().text());
        attach.finish();
        SourceStatementOnExit detach(m_source,
                                     QStringLiteral("DETACH DATABASE %1").arg(AttachedBackup));
        run(m_source, QStringLiteral("BEGIN"));
        SourceStatementOnExit rollback(m_source, QStringLiteral("ROLLBACK"));
        copyEach(tables, [&](const QString &table) {
            const auto failed = creationFailures.find(table);
            if (failed != creationFailures.end())
                throw BackupFailure(failed->second);
            run(m_source, QStringLiteral("SAVEPOINT qv_backup_table"));
            try {
                copySQLiteRows(definitions.at(table));
                run(m_source, QStringLiteral("RELEASE qv_backup_table"));
            } catch (...) {
                QSqlQuery undo(m_source.connection());
                undo.exec(QStringLiteral("ROLLBACK TO qv_backup_table"));
                undo.exec(QStringLiteral("RELEASE qv_backup_table"));
                throw;
            }
        });
        run(m_source, QStringLiteral("COMMIT"));
        rollback.dismiss();
    }

    void copySQLiteRows(const TTableDef &definition)
    {
        const QString from = m_source.quoteIdentifier(definition.Name);
        const QString to = QLatin1String(AttachedBackup) + u'.' + from;
        QStringList columns;
        const QSqlRecord record = m_source.connection().record(from);
        for (int i = 0; i < record.count(); ++i)
            columns.append(m_source.quoteIdentifier(record.fieldName(i)));
        const QString columnList = columns.join(QStringLiteral(", "));

        QSqlQuery count(m_source.connection());
        run(count, QStringLiteral("SELECT count(*), max(rowid) FROM %1").arg(from));
        const qint64 total = count.next() ? count.value(0).toLongLong() : 0;
        count.finish();

        TBoundStatement step(m_source,
                             QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3 WHERE rowid > ? "
                                            "ORDER BY rowid LIMIT %4")
                                 .arg(to, columnList, from)
                                 .arg(SQLiteRowsPerStep),
                             true);
        TBoundStatement last(m_source, QStringLiteral("SELECT max(rowid) FROM %1").arg(to), true);
        qint64 copied = 0;
        qint64 lastRow = std::numeric_limits<qint64>::min();
        m_events.tableProgress(0);
        for (;;) {
            if (!step.exec({lastRow}))
                throw BackupFailure(step.lastError().text());
            const int rows = step.numRowsAffected();
            copied += rows;
            if (rows < SQLiteRowsPerStep)
                break;
            if (!last.exec() || !last.next())
                throw BackupFailure(last.lastError().text());
            lastRow = last.value(0).toLongLong();
            last.finish();
            m_events.tableProgress(total > 0 ? int(std::min<qint64>(copied * 100 / total, 100)) : 100);
        }
        step.finish();
        if (definition.autoIncField() >= 0) {
            // Deleted rows leave the counter above the highest key: the copy goes on from there.
            TBoundStatement counter(
                m_source,
                QStringLiteral("INSERT OR REPLACE INTO %1.sqlite_sequence (name, seq) "
                               "SELECT name, seq FROM main.sqlite_sequence WHERE name = ?")
                    .arg(QLatin1String(AttachedBackup)),
                false);
            // A second row of the same name would be a second counter.
            TBoundStatement clear(m_source,
                                  QStringLiteral("DELETE FROM %1.sqlite_sequence WHERE name = ?")
                                      .arg(QLatin1String(AttachedBackup)),
                                  false);
            if (!clear.exec({definition.Name}) || !counter.exec({definition.Name}))
                throw BackupFailure(counter.lastError().text() + clear.lastError().text());
        }
        m_events.tableProgress(100);
    }

    // PostgreSQL to SQLite: every table is read in the one snapshot of a repeatable-read
    // transaction, each value turned from the server's storage into the embedded one's.
    void copyFromPostgreSQL(const QStringList &tables)
    {
        std::unique_ptr<TDatabase> target = openTarget();
        run(m_source, QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"));
        SourceStatementOnExit rollback(m_source, QStringLiteral("ROLLBACK"));
        // The snapshot is taken by the first statement; the definitions are read in it too.
        m_source.forgetDefinitions();
        copyEach(tables, [&](const QString &table) {
            run(m_source, QStringLiteral("SAVEPOINT qv_backup_table"));
            try {
                copyPostgreSQLTable(*target, table);
                run(m_source, QStringLiteral("RELEASE SAVEPOINT qv_backup_table"));
            } catch (...) {
                QSqlQuery undo(m_source.connection());
                undo.exec(QStringLiteral("ROLLBACK TO SAVEPOINT qv_backup_table"));
                throw;
            }
        });
        run(m_source, QStringLiteral("COMMIT"));
        rollback.dismiss();
    }

    void copyPostgreSQLTable(TDatabase &target, const QString &table)
    {
        const TTableDef definition = storedDefinition(m_source, table);
        QString error;
        if (!CreateTable(target, definition, error))
            throw BackupFailure(error);
        const bool hiddenKey = definition.autoIncField() < 0;
        QStringList sourceColumns;
        QStringList targetColumns;
        if (hiddenKey) {
            sourceColumns.append(m_source.quoteIdentifier(QLatin1String(HiddenRowKey)));
            targetColumns.append(target.quoteIdentifier(QLatin1String(HiddenRowKey)));
        }
        for (const TFieldDef &field : definition.Fields) {
            sourceColumns.append(m_source.quoteIdentifier(field.Name));
            targetColumns.append(target.quoteIdentifier(field.Name));
        }
        const QString from = m_source.quoteIdentifier(table);

        QSqlQuery count(m_source.connection());
        run(count, QStringLiteral("SELECT count(*) FROM %1").arg(from));
        const qint64 total = count.next() ? count.value(0).toLongLong() : 0;
        count.finish();
        const qint64 highWater =
            hiddenKey ? 0 : KeySequenceHighWater(m_source, table, keyColumn(definition));

        QSqlDatabase targetConnection = target.connection();
        if (!targetConnection.transaction())
            throw BackupFailure(targetConnection.lastError().text());
        try {
            QSqlQuery rows(m_source.connection());
            rows.setForwardOnly(true);
            run(rows, QStringLiteral("SELECT %1 FROM %2")
                          .arg(sourceColumns.join(QStringLiteral(", ")), from));
            const QString insertSql =
                QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                    .arg(target.quoteIdentifier(table), targetColumns.join(QStringLiteral(", ")),
                         QStringList(targetColumns.size(), QStringLiteral("?"))
                             .join(QStringLiteral(", ")));
            TBoundStatement insert(target, insertSql, true);
            qint64 copied = 0;
            int reported = -1;
            QVariantList values;
            while (rows.next()) {
                values.clear();
                int column = 0;
                if (hiddenKey)
                    values.append(rows.value(column++));
                for (const TFieldDef &field : definition.Fields)
                    values.append(
                        target.toStorage(field, m_source.fromStorage(field, rows.value(column++))));
                if (!insert.exec(values))
                    throw BackupFailure(insertSql + QStringLiteral(": ") +
                                        insert.lastError().text());
                ++copied;
                const int percent = total > 0 ? int(std::min<qint64>(copied * 100 / total, 100)) : 100;
                if (percent != reported) {
                    reported = percent;
                    m_events.tableProgress(percent);
                }
            }
            if (rows.lastError().isValid())
                throw BackupFailure(rows.lastError().text());
            rows.finish();
            insert.finish();
            if (!hiddenKey)
                SetKeySequence(target, table, keyColumn(definition), highWater);
            if (!targetConnection.commit())
                throw BackupFailure(targetConnection.lastError().text());
        } catch (...) {
            targetConnection.rollback();
            throw;
        }
        m_events.tableProgress(100);
    }

    TDatabase &m_source;
    QString m_finalPath;
    QString m_partialPath;
    QString m_folder;
    TBackupEvents &m_events;
    TBackupResult m_result;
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
