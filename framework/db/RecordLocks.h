#pragma once

#include <QString>

namespace qv {

class TTable;

enum class TRecordLockState { Unlocked, LockedBySession, LockedByOther };

// The connection that holds a record lock: the address and port it connected from.
struct TRecordLockOwner {
    QString address;
    int port = 0;
};

// Locks on single records that every connection to the database sees, held by the connection
// (session) that took them until it lets them go. A record is the table's current record, named
// by its AutoInc field, else by the fields of its first unique index, else by all its fields.
// PostgreSQL keeps them as session advisory locks (they end with the connection too) and names
// the owner from its activity view; an SQLite database, used by this program alone, keeps them in
// a registry of the program.
TRecordLockState RecordLockState(TTable &table, TRecordLockOwner *owner = nullptr);
// Takes the lock, waiting up to waitMilliseconds for another holder to let go. False, with the
// holder in owner, when the record stays locked. A lock already held by this connection counts.
bool LockRecord(TTable &table, int waitMilliseconds, TRecordLockOwner *owner = nullptr);
void UnlockRecord(TTable &table);

}  // namespace qv
