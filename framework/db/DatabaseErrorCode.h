#pragma once

#include "framework/db/DatabaseError.h"
#include "framework/db/ProgramRole.h"

#include <QString>

#include <stdexcept>

class QSqlError;

namespace qv {

class TDatabase;
enum class TEngine;

// A failed statement with the engine's error code (the codes of DatabaseCode in
// framework/core/ExceptionTable.h; 0 when the failure has none of them). A lock failure also names
// what is locked and describes who holds it, when the server could tell.
struct EDatabaseEngineError : EDatabaseError {
    EDatabaseEngineError(const QString &message, int code, const QString &lockedObject = {},
                         const QString &lockHolder = {},
                         TDatabaseFailure failure = TDatabaseFailure::Refused)
        : EDatabaseError(message, failure),
          code(code),
          lockedObject(lockedObject),
          lockHolder(lockHolder)
    {
    }

    int code;
    QString lockedObject;
    QString lockHolder;
};

// The database server could not be reached at all.
struct EDatabaseTransportError : std::runtime_error {
    EDatabaseTransportError(const QString &message, int code)
        : std::runtime_error(message.toStdString()), code(code)
    {
    }

    QString message() const { return QString::fromUtf8(what()); }

    int code;
};

// The code for a PostgreSQL SQLSTATE, or 0.
int DatabaseCodeForSqlState(const QString &sqlState);
// The code for an SQLite result code (primary or extended), or 0.
int DatabaseCodeForSQLiteResult(int resultCode);
// Decided by the engine's code of the failure, never by its translated text.
int DatabaseCodeFor(TEngine engine, const QSqlError &error);

// What the user does about a fault of the database file or of the disk under it (the codes of
// DatabaseFaultHeading): put the last backup back, free some space; then the engine's own words as
// a detail. databaseFile is the file of the embedded database.
QString DatabaseFaultAdvice(int code, const QString &databaseFile, const QString &engineText);

// A failure of the database as the user is told it: for a fault they mend, what happened and what
// to do, with the engine's words as a detail; for any other, the engine's words.
QString DatabaseFailureText(const TDatabase &database, const QSqlError &error);

// The exception for a statement that failed on the database; tableName names the table the
// statement worked on (empty when it is not one table), to find who holds a lock on it, and right
// what the statement asked of it, to tell a login without that right. A broken connection is told
// as such, whatever the statement's own error said; a damaged file or a full disk by what to do;
// and the message is never empty.
EDatabaseEngineError DatabaseFailure(TDatabase &database, const QSqlError &error,
                                     const QString &tableName = QString(),
                                     TTableRight right = TTableRight::Read);

// Throws, as nothing more to tell, while a statement of the database waits for the server's
// answer: what a paint or a timer asks for meanwhile must not reach the connection.
void RefuseWhileAwaitingAnswer(TDatabase &database);

// How the lock holder is told: its address, and its computer and user when the server knows them.
QString WhoIsConnected(const QString &address, const QString &computer, const QString &user);

// Opens the database or throws why not: EDatabaseTransportError with ServerNotFound when a
// PostgreSQL server cannot be contacted, else the engine's failure.
void OpenOrThrow(TDatabase &database);

}  // namespace qv
