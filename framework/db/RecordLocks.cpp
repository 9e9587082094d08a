#include "framework/db/RecordLocks.h"

#include "framework/db/BoundStatement.h"
#include "framework/db/Database.h"
#include "framework/db/DatabaseError.h"
#include "framework/db/Table.h"

#include <QDeadlineTimer>
#include <QStringList>
#include <QSysInfo>
#include <QThread>

#include <map>

namespace qv {

namespace {

// The values that name the current record, as text.
QString RecordIdentity(TTable &table)
{
    const TTableDef &definition = table.definition();
    QStringList names;
    if (const int autoInc = definition.autoIncField(); autoInc >= 0) {
        names.append(definition.Fields[size_t(autoInc)].Name);
    } else {
        for (const TIndexDef &index : definition.Indexes) {
            if (!index.Unique)
                continue;
            for (const TIndexFieldDef &field : index.Fields) names.append(field.Field);
            break;
        }
    }
    if (names.isEmpty()) {
        for (const TFieldDef &field : definition.Fields) names.append(field.Name);
    }
    QStringList values;
    for (const QString &name : names) values.append(table.fieldByName(name).asString());
    return values.join(QChar(0x1F));
}

// FNV-1a over the table name and the record's identity: one 64-bit lock key per record.
qint64 LockKey(TTable &table)
{
    const QByteArray text =
        (table.tableName().toLower() + QChar(0x1F) + RecordIdentity(table)).toUtf8();
    quint64 hash = 14695981039346656037ull;
    for (const char byte : text) {
        hash ^= quint8(byte);
        hash *= 1099511628211ull;
    }
    return qint64(hash);
}

TBoundStatement Run(TDatabase &database, const QString &sql, const QVariantList &values)
{
    TBoundStatement query(database, sql, false);
    if (!query.exec(values))
        throw EDatabaseError(query.lastError());
    return query;
}

TRecordLockState PostgresState(TDatabase &database, qint64 key, TRecordLockOwner *owner)
{
    // A one-number advisory lock shows its high and low halves as classid and objid.
    const auto high = qint64(quint64(key) >> 32);
    const auto low = qint64(quint64(key) & 0xFFFFFFFFu);
    TBoundStatement query =
        Run(database,
            QStringLiteral("SELECT l.pid = pg_backend_pid(), host(a.client_addr), a.client_port "
                           "FROM pg_locks l LEFT JOIN pg_stat_activity a ON a.pid = l.pid "
                           "WHERE l.locktype = 'advisory' AND l.granted AND l.objsubid = 1 "
                           "AND l.database = (SELECT oid FROM pg_database "
                           "WHERE datname = current_database()) "
                           "AND l.classid::bigint = ? AND l.objid::bigint = ?"),
            {high, low});
    if (!query.next())
        return TRecordLockState::Unlocked;
    if (query.value(0).toBool())
        return TRecordLockState::LockedBySession;
    if (owner)
        *owner = {query.value(1).toString(), query.value(2).toInt()};
    return TRecordLockState::LockedByOther;
}

bool PostgresTryLock(TDatabase &database, qint64 key)
{
    TBoundStatement query = Run(database, QStringLiteral("SELECT pg_try_advisory_lock(?)"), {key});
    return query.next() && query.value(0).toBool();
}

// SQLite: the locks of every connection of this program, by database file and lock key, with
// the connection that holds each.
std::map<std::pair<QString, qint64>, QString> &LocalLocks()
{
    static std::map<std::pair<QString, qint64>, QString> locks;
    return locks;
}

std::pair<QString, qint64> LocalKey(TTable &table)
{
    return {table.database().connection().databaseName(), LockKey(table)};
}

TRecordLockState LocalState(TTable &table, TRecordLockOwner *owner)
{
    const auto found = LocalLocks().find(LocalKey(table));
    if (found == LocalLocks().end())
        return TRecordLockState::Unlocked;
    if (found->second == table.database().connectionName())
        return TRecordLockState::LockedBySession;
    if (owner)
        *owner = {QSysInfo::machineHostName(), 0};
    return TRecordLockState::LockedByOther;
}

}  // namespace

TRecordLockState RecordLockState(TTable &table, TRecordLockOwner *owner)
{
    if (table.database().engine() == TEngine::SQLite)
        return LocalState(table, owner);
    return PostgresState(table.database(), LockKey(table), owner);
}

bool LockRecord(TTable &table, int waitMilliseconds, TRecordLockOwner *owner)
{
    TDatabase &database = table.database();
    if (database.engine() == TEngine::SQLite) {
        if (LocalState(table, owner) == TRecordLockState::LockedByOther)
            return false;
        LocalLocks()[LocalKey(table)] = database.connectionName();
        return true;
    }
    const qint64 key = LockKey(table);
    if (PostgresState(database, key, owner) == TRecordLockState::LockedBySession)
        return true;
    const QDeadlineTimer deadline(waitMilliseconds);
    while (!PostgresTryLock(database, key)) {
        if (deadline.hasExpired()) {
            PostgresState(database, key, owner);
            return false;
        }
        QThread::msleep(20);
    }
    return true;
}

void UnlockRecord(TTable &table)
{
    TDatabase &database = table.database();
    if (database.engine() == TEngine::SQLite) {
        const auto found = LocalLocks().find(LocalKey(table));
        if (found != LocalLocks().end() && found->second == database.connectionName())
            LocalLocks().erase(found);
        return;
    }
    Run(database, QStringLiteral("SELECT pg_advisory_unlock(?)"), {LockKey(table)});
}

}  // namespace qv
