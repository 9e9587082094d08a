#include "framework/db/TableStore.h"

#include "framework/core/Format.h"
#include "framework/core/Translation.h"
#include "framework/db/BoundStatement.h"
#include "framework/db/Database.h"
#include "framework/db/DatabaseErrorCode.h"
#include "framework/db/ProgramRole.h"
#include "framework/db/TableDefJson.h"
#include "framework/db/VerifyProgress.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <stdexcept>

namespace qv {

namespace {

// The rebuilt table's name until it replaces the old one.
constexpr const char *RestructurePrefix = "qv_restructure_";

class StoreFailure : public std::runtime_error {
public:
    explicit StoreFailure(const QString &message) : std::runtime_error(message.toStdString()) {}
};

void run(QSqlQuery &query, const QString &statement)
{
    if (!query.exec(statement))
        throw StoreFailure(statement + QStringLiteral(": ") + query.lastError().text());
}

TBoundStatement runBound(TDatabase &database, const QString &sql, const QVariantList &values)
{
    TBoundStatement statement(database, sql, false);
    if (!statement.exec(values))
        throw StoreFailure(sql + QStringLiteral(": ") + statement.lastError().text());
    return statement;
}

// Everything here happens in one transaction, rolled back unless commit() is reached.
class Transaction {
public:
    explicit Transaction(TDatabase &database) : m_connection(database.connection())
    {
        if (!m_connection.transaction())
            throw StoreFailure(m_connection.lastError().text());
    }
    ~Transaction()
    {
        if (!m_committed)
            m_connection.rollback();
    }
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    void commit()
    {
        if (!m_connection.commit())
            throw StoreFailure(m_connection.lastError().text());
        m_committed = true;
    }

private:
    QSqlDatabase m_connection;
    bool m_committed = false;
};

QString createTableStatement(const TDatabase &database, const QString &tableName,
                             const TTableDef &definition)
{
    QStringList columns;
    if (definition.autoIncField() < 0)
        columns.append(database.quoteIdentifier(QLatin1String(HiddenRowKey)) + u' ' +
                       database.hiddenRowKeyType());
    for (const TFieldDef &field : definition.Fields) {
        QString column = database.quoteIdentifier(field.Name) + u' ' + database.columnType(field);
        const QString fallback = database.defaultLiteral(field);
        if (!fallback.isEmpty())
            column += QStringLiteral(" DEFAULT ") + fallback;
        if (field.Required)
            column += QStringLiteral(" NOT NULL");
        columns.append(column);
    }
    return QStringLiteral("CREATE TABLE %1 (%2)")
        .arg(database.quoteIdentifier(tableName), columns.join(QStringLiteral(", ")));
}

QStringList createIndexStatements(const TDatabase &database, const TTableDef &definition)
{
    QStringList statements;
    for (size_t i = 0; i < definition.Indexes.size(); ++i) {
        const TIndexDef &index = definition.Indexes[i];
        QStringList keys;
        for (const TIndexFieldDef &key : index.Fields) {
            const int field = definition.fieldIndex(key.Field);
            if (field < 0)
                throw StoreFailure(QStringLiteral("Index \"%1\" names the unknown field \"%2\".")
                                       .arg(index.Name, key.Field));
            keys.append(database.collatedColumn(definition.Fields[size_t(field)], key.Collation) +
                        (key.Descending ? QStringLiteral(" DESC") : QString()));
        }
        statements.append(
            QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                .arg(index.Unique ? QStringLiteral("UNIQUE ") : QString(),
                     database.quoteIdentifier(StoredIndexName(definition.Name, int(i) + 1)),
                     database.quoteIdentifier(definition.Name), keys.join(QStringLiteral(", "))));
    }
    return statements;
}

void ensureTableDefsTable(TDatabase &database)
{
    // Table names ignore case on SQLite, so their definitions do too.
    const QString nameType = database.engine() == TEngine::SQLite
                                 ? QStringLiteral("text COLLATE NOCASE")
                                 : QStringLiteral("text");
    QSqlQuery query(database.connection());
    run(query, QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (table_name %2 PRIMARY KEY, "
                              "definition text NOT NULL)")
                   .arg(database.quoteIdentifier(QLatin1String(TableDefsTable)), nameType));
}

void storeTableDef(TDatabase &database, const TTableDef &definition)
{
    // The write may still be rolled back: the next read goes to the database.
    database.forgetDefinitions();
    ensureTableDefsTable(database);
    const QString table = database.quoteIdentifier(QLatin1String(TableDefsTable));
    runBound(database, QStringLiteral("DELETE FROM %1 WHERE table_name = ?").arg(table),
             {definition.Name});
    runBound(database,
             QStringLiteral("INSERT INTO %1 (table_name, definition) VALUES (?, ?)").arg(table),
             {definition.Name, QString::fromUtf8(TableDefToJson(definition))});
}

void createTableWithIndexes(TDatabase &database, const TTableDef &definition)
{
    QSqlQuery query(database.connection());
    run(query, createTableStatement(database, definition.Name, definition));
    for (const QString &statement : createIndexStatements(database, definition))
        run(query, statement);
}

// The fields of a table whose definition was never stored, known by name only.
TTableDef fieldsOfUnknownTable(TDatabase &database, const QString &tableName)
{
    TTableDef table{tableName, QString(), {}, {}};
    const QSqlRecord record = database.connection().record(database.quoteIdentifier(tableName));
    for (int i = 0; i < record.count(); ++i) {
        if (record.fieldName(i) != QLatin1String(HiddenRowKey))
            table.Fields.push_back(
                {record.fieldName(i), QString(), TFieldKind::ShortString, 0, 0, {}, false});
    }
    return table;
}

// One field copied from the old table to the new; old == nullptr reads the stored value as is.
struct FieldCopy {
    const TFieldDef *old;
    const TFieldDef *target;
};

// SQLite makes the table of AUTOINCREMENT counters with the first table that needs one.
bool hasSQLiteSequence(TDatabase &database)
{
    QSqlQuery query(database.connection());
    run(query,
        QStringLiteral(
            "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'sqlite_sequence'"));
    return query.next();
}

// The number the key sequence of the table last gave out, so that a rebuilt table never gives a
// number twice; 0 when none is known.
}  // namespace

qint64 KeySequenceHighWater(TDatabase &database, const QString &tableName, const QString &column)
{
    if (database.engine() == TEngine::SQLite) {
        if (!hasSQLiteSequence(database))
            return 0;
        TBoundStatement seq =
            runBound(database, QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?"),
                     {tableName});
        return seq.next() ? seq.value(0).toLongLong() : 0;
    }
    TBoundStatement sequence =
        runBound(database, QStringLiteral("SELECT pg_get_serial_sequence(?, ?)"),
                 {database.quoteIdentifier(tableName), column});
    if (!sequence.next() || sequence.value(0).isNull())
        return 0;
    QSqlQuery query(database.connection());
    run(query,
        QStringLiteral("SELECT last_value, is_called FROM %1").arg(sequence.value(0).toString()));
    if (!query.next())
        return 0;
    return query.value(1).toBool() ? query.value(0).toLongLong() : query.value(0).toLongLong() - 1;
}

void SetKeySequence(TDatabase &database, const QString &tableName, const QString &column,
                    qint64 highWater)
{
    const QString table = database.quoteIdentifier(tableName);
    const QString key = database.quoteIdentifier(column);
    if (database.engine() == TEngine::SQLite) {
        // AUTOINCREMENT keeps its counter in sqlite_sequence; the plain row key needs none.
        if (highWater <= 0 || !hasSQLiteSequence(database))
            return;
        const TBoundStatement update = runBound(
            database, QStringLiteral("UPDATE sqlite_sequence SET seq = max(seq, ?) WHERE name = ?"),
            {highWater, tableName});
        if (update.numRowsAffected() > 0)
            return;
        runBound(database, QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?, ?)"),
                 {tableName, highWater});
        return;
    }
    // A sequence cannot be set below 1: a table that never gave a number keeps its start.
    runBound(database,
             QStringLiteral("SELECT setval(pg_get_serial_sequence(?, ?), top, true) FROM "
                            "(SELECT GREATEST(?, (SELECT max(%1) FROM %2)) AS top) AS s "
                            "WHERE top > 0")
                 .arg(key, table),
             {table, column, highWater});
}

namespace {

void reportProgress(VerifyProgress *progress, const QString &tableName, int percent)
{
    if (progress)
        progress->setText(
            Format(_("Restructuring \"%s\" (%d%% completed)."), {tableName, percent}));
}

class Restructure {
public:
    Restructure(TDatabase &database, const QString &tableName, const TTableDef &definition,
                VerifyProgress *progress)
        : m_database(database),
          m_tableName(tableName),
          m_definition(definition),
          m_newName(QLatin1String(RestructurePrefix) + tableName),
          m_progress(progress)
    {
        m_definition.Name = tableName;
        const std::optional<TTableDef> stored = StoredTableDef(database, tableName);
        m_old = stored ? *stored : fieldsOfUnknownTable(database, tableName);
        m_oldKnown = stored.has_value();
        m_keysCarriedOver = keysCarriedOver();
    }

    void run()
    {
        reportProgress(m_progress, m_tableName, 0);
        QSqlQuery query(m_database.connection());
        qv::run(query, QStringLiteral("DROP TABLE IF EXISTS %1").arg(quote(m_newName)));
        qv::run(query, createTableStatement(m_database, m_newName, m_definition));
        const QString key = keyColumn(m_definition);
        const qint64 highWater =
            m_keysCarriedOver ? KeySequenceHighWater(m_database, m_tableName, keyColumn(m_old)) : 0;
        copyRows();
        qv::run(query, QStringLiteral("DROP TABLE %1").arg(quote(m_tableName)));
        qv::run(query, QStringLiteral("ALTER TABLE %1 RENAME TO %2")
                           .arg(quote(m_newName), quote(m_tableName)));
        if (m_keysCarriedOver)
            SetKeySequence(m_database, m_tableName, key, highWater);
        for (const QString &statement : createIndexStatements(m_database, m_definition))
            qv::run(query, statement);
        storeTableDef(m_database, m_definition);
        reportProgress(m_progress, m_tableName, 100);
    }

private:
    QString quote(const QString &name) const { return m_database.quoteIdentifier(name); }

    static QString keyColumn(const TTableDef &table)
    {
        const int autoInc = table.autoIncField();
        return autoInc >= 0 ? table.Fields[size_t(autoInc)].Name : QLatin1String(HiddenRowKey);
    }

    // The row keys keep their values when both tables key their rows the same way: the same
    // AutoInc field, or both the hidden key.
    bool keysCarriedOver() const
    {
        const int oldKey = m_oldKnown ? m_old.autoIncField() : -1;
        const int newKey = m_definition.autoIncField();
        if (oldKey < 0 || newKey < 0)
            return oldKey == newKey && hasHiddenKey();
        return m_old.Fields[size_t(oldKey)].Name.compare(m_definition.Fields[size_t(newKey)].Name,
                                                         Qt::CaseInsensitive) == 0;
    }

    bool hasHiddenKey() const
    {
        return m_database.connection()
            .record(quote(m_tableName))
            .contains(QLatin1String(HiddenRowKey));
    }

    std::vector<FieldCopy> fieldCopies() const
    {
        std::vector<FieldCopy> copies;
        for (const TFieldDef &target : m_definition.Fields) {
            const int old = m_old.fieldIndex(target.Name);
            if (old < 0)
                continue;
            const TFieldDef &source = m_old.Fields[size_t(old)];
            // A number the table gives out is taken over only from a field that was one too.
            if (target.Kind == TFieldKind::AutoInc && source.Kind != TFieldKind::AutoInc)
                continue;
            copies.push_back({m_oldKnown ? &source : nullptr, &target});
        }
        return copies;
    }

    void copyRows()
    {
        const std::vector<FieldCopy> copies = fieldCopies();
        const bool copyHiddenKey = m_definition.autoIncField() < 0 && m_keysCarriedOver;
        QStringList sourceColumns;
        QStringList targetColumns;
        if (copyHiddenKey) {
            sourceColumns.append(quote(QLatin1String(HiddenRowKey)));
            targetColumns.append(quote(QLatin1String(HiddenRowKey)));
        }
        for (const FieldCopy &copy : copies) {
            sourceColumns.append(quote(copy.old ? copy.old->Name : copy.target->Name));
            targetColumns.append(quote(copy.target->Name));
        }
        if (targetColumns.isEmpty())
            return;

        QSqlQuery count(m_database.connection());
        qv::run(count, QStringLiteral("SELECT count(*) FROM %1").arg(quote(m_tableName)));
        const qint64 total = count.next() ? count.value(0).toLongLong() : 0;
        count.finish();

        QSqlQuery source(m_database.connection());
        // PostgreSQL cannot run the inserts while a row-by-row result is still pending.
        source.setForwardOnly(m_database.engine() == TEngine::SQLite);
        qv::run(source, QStringLiteral("SELECT %1 FROM %2")
                            .arg(sourceColumns.join(QStringLiteral(", ")), quote(m_tableName)));
        const QString insertSql =
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(quote(m_newName), targetColumns.join(QStringLiteral(", ")),
                     QStringList(targetColumns.size(), QStringLiteral("?"))
                         .join(QStringLiteral(", ")));
        TBoundStatement insert(m_database, insertSql, true);
        qint64 copied = 0;
        int reportedPercent = 0;
        while (source.next()) {
            QVariantList values;
            int column = 0;
            if (copyHiddenKey)
                values.append(source.value(column++));
            for (const FieldCopy &copy : copies) {
                const QVariant stored = source.value(column++);
                const QVariant value =
                    copy.old ? m_database.fromStorage(*copy.old, stored) : stored;
                values.append(m_database.toStorage(*copy.target, value));
            }
            if (!insert.exec(values))
                throw StoreFailure(insertSql + QStringLiteral(": ") + insert.lastError().text());
            ++copied;
            const int percent = total > 0 ? int(copied * 100 / total) : 100;
            if (percent != reportedPercent) {
                reportedPercent = percent;
                reportProgress(m_progress, m_tableName, percent);
            }
        }
        if (source.lastError().isValid())
            throw StoreFailure(source.lastError().text());
        // SQLite will not drop a table that an unfinished statement still reads.
        source.finish();
        insert.finish();
    }

    TDatabase &m_database;
    QString m_tableName;
    TTableDef m_definition;
    TTableDef m_old;
    bool m_oldKnown = false;
    bool m_keysCarriedOver = false;
    QString m_newName;
    VerifyProgress *m_progress;
};

}  // namespace

QString StoredIndexName(const QString &tableName, int indexNumber)
{
    return QStringLiteral("%1~%2").arg(tableName).arg(indexNumber);
}

bool CreateTable(TDatabase &database, const TTableDef &definition, QString &error)
{
    try {
        {
            Transaction transaction(database);
            if (!database.tableExists(definition.Name)) {
                createTableWithIndexes(database, definition);
                storeTableDef(database, definition);
            }
            transaction.commit();
        }
        return true;
    } catch (const std::exception &failure) {
        database.forgetDefinitions();
        // Another workstation preparing the same new database made the table meanwhile, with its
        // definition in the same transaction: what exists is what was wanted.
        if (database.tableExists(definition.Name))
            return true;
        error = QString::fromUtf8(failure.what());
        return false;
    }
}

bool CreateTableIndexes(TDatabase &database, const TTableDef &definition, QString &error)
{
    try {
        Transaction transaction(database);
        QSqlQuery query(database.connection());
        for (const QString &statement : createIndexStatements(database, definition))
            run(query, statement);
        storeTableDef(database, definition);
        transaction.commit();
        return true;
    } catch (const std::exception &failure) {
        database.forgetDefinitions();
        error = QString::fromUtf8(failure.what());
        return false;
    }
}

std::optional<TTableDef> StoredTableDef(TDatabase &database, const QString &tableName)
{
    if (const TTableDef *cached = database.cachedDefinition(tableName))
        return *cached;
    // The catalog is read through the driver, which would take the waiting statement's answer.
    RefuseWhileAwaitingAnswer(database);
    if (!database.hasTableDefinitions())
        return std::nullopt;
    const QString statement = QStringLiteral("SELECT definition FROM %1 WHERE table_name = ?")
                                  .arg(database.quoteIdentifier(QLatin1String(TableDefsTable)));
    TBoundStatement query(database, statement, false);
    if (!query.exec({tableName})) {
        // Dropped since it was last seen: no table has a stored definition any more.
        if (!database.hasTableDefinitions(true))
            return std::nullopt;
        if (IsMissingRight(database, query.lastError()))
            throw StoreFailure(
                MissingRightMessage(database, TTableRight::Read, QLatin1String(TableDefsTable)));
        throw StoreFailure(statement + QStringLiteral(": ") + query.lastError().text());
    }
    if (!query.next())
        return std::nullopt;
    const std::optional<TTableDef> stored = TableDefFromJson(query.value(0).toString().toUtf8());
    if (stored)
        database.cacheDefinition(*stored);
    return stored;
}

bool SameTableStructure(TDatabase &database, const QString &tableName, const TTableDef &definition)
{
    const std::optional<TTableDef> stored = StoredTableDef(database, tableName);
    return stored && *stored == definition;
}

bool RestructureTable(TDatabase &database, const QString &tableName, const TTableDef &definition,
                      VerifyProgress *progress)
{
    try {
        if (SameTableStructure(database, tableName, definition))
            return true;
        Transaction transaction(database);
        Restructure(database, tableName, definition, progress).run();
        transaction.commit();
        return true;
    } catch (const std::exception &failure) {
        database.forgetDefinitions();
        qWarning("Restructuring %s failed: %s", qPrintable(tableName), failure.what());
        return false;
    }
}

}  // namespace qv
