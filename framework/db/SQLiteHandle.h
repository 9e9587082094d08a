#pragma once

struct sqlite3;
class QSqlDatabase;

namespace qv {

// The SQLite library's own connection under an SQLite connection, for what the driver does not
// offer; null for a connection of another engine or a closed one.
sqlite3 *SQLiteHandle(const QSqlDatabase &connection);

}  // namespace qv
