/*
 * Turns failures reported by the two engines, PostgreSQL SQLSTATE text and SQLite result numbers,
 * into the program's DatabaseCode values, and from those builds what the user is told and the
 * exceptions thrown. DatabaseCodeFor picks the mapping by engine, and DatabaseFaultAdvice and
 * DatabaseFailureText add advice for the faults the user can mend. DatabaseFailure decides in a
 * fixed order which exception a failed statement becomes, asking the server through LockHolder who
 * holds a lock. In DatabaseFailure the check of awaitingAnswer comes first, before anything that
 * would send a statement on the connection.
 */
#include "framework/db/DatabaseErrorCode.h"

#include "framework/core/BackupFolder.h"
#include "framework/core/ExceptionTable.h"
#include "framework/core/Format.h"
#include "framework/core/MessageBoxes.h"
#include "framework/core/SystemSettings.h"
#include "framework/core/Translation.h"
#include "framework/db/BoundStatement.h"
#include "framework/db/Database.h"
#include "framework/db/MessageRelay.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

#include <sqlite3.h>

namespace qv {

namespace {

// Who holds a lock on the table, from the server's lock and activity views. Empty when the server
// cannot tell: no such holder, or the failed statement left the transaction unable to ask.
QString LockHolder(TDatabase &database, const QString &tableName)
{
    // Only the PostgreSQL server has these lock views, and without a table name there is nothing
    // to match.
    if (database.engine() != TEngine::PostgreSQL || tableName.isEmpty())
        return {};
    QSqlQuery query(database.connection());
    // The query looks only at granted relation locks in the current database held by other
    // backends, and matches the table name without regard to case. Of several holders it takes the
    // one whose connection started first.
    query.prepare(QStringLiteral(
        "SELECT host(a.client_addr), a.application_name, a.usename "
        "FROM pg_locks l JOIN pg_stat_activity a ON a.pid = l.pid "
        "JOIN pg_class c ON c.oid = l.relation "
        "WHERE l.locktype = 'relation' AND l.granted AND l.pid <> pg_backend_pid() "
        "AND l.database = (SELECT oid FROM pg_database WHERE datname = current_database()) "
        "AND lower(c.relname) = lower(?) "
        "AND l.mode IN ('RowShareLock', 'RowExclusiveLock', 'ShareRowExclusiveLock', "
        "'ExclusiveLock', 'AccessExclusiveLock') "
        "ORDER BY a.backend_start LIMIT 1"));
    query.addBindValue(tableName);
    // A failed query or no matching row gives the empty text, which callers read as holder
    // unknown.
    if (!query.exec() || !query.next())
        return {};
    // A holder on the server's own machine connects through a socket and has no address.
    QString address = query.value(0).toString();
    if (address.isEmpty())
        address = QStringLiteral("127.0.0.1");
    // A copy of the program at that address describes itself best through the relay.
    if (const QString description = RelayDescriptionAt(address); !description.isEmpty())
        return WhoIsConnected(address, RelayDescriptionField(description, TRelayField::Computer),
                              RelayDescriptionField(description, TRelayField::User));
    // Without a relay description, the server's own application name and login user stand for the
    // computer and the user.
    return WhoIsConnected(address, query.value(1).toString(), query.value(2).toString());
}

}  // namespace

// Compares the state exactly against each listed SQLSTATE in turn: "55P03" gives RecordLocked,
// while any unlisted or empty state gives 0.
int DatabaseCodeForSqlState(const QString &sqlState)
{
    struct Mapping {
        const char *state;
        int code;
    };
    static constexpr Mapping mappings[] = {
        {"3D000", DatabaseCode::UnknownDatabase},  // invalid_catalog_name
        {"55P03", DatabaseCode::RecordLocked},     // lock_not_available
        {"57014", DatabaseCode::Timeout},          // query_canceled: the statement time-out
    };
    for (const Mapping &mapping : mappings) {
        if (sqlState == QLatin1String(mapping.state))
            return mapping.code;
    }
    return 0;
}

int DatabaseCodeForSQLiteResult(int resultCode)
{
    // The low byte of an SQLite result is its primary code, so an extended code such as
    // SQLITE_BUSY_SNAPSHOT maps like SQLITE_BUSY.
    switch (resultCode & 0xFF) {
        // Another program holds the single-user database file.
        case SQLITE_BUSY:
            return DatabaseCode::ExclusiveOpenFailed;
        case SQLITE_LOCKED:
            return DatabaseCode::TableLocked;
        case SQLITE_CANTOPEN:
            return DatabaseCode::UnknownDatabase;
        // A damaged file and a file that is not a database at all both call for putting the backup
        // back.
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
            return DatabaseCode::DatabaseDamaged;
        case SQLITE_FULL:
            return DatabaseCode::DiskFull;
        default:
            return 0;
    }
}

int DatabaseCodeFor(TEngine engine, const QSqlError &error)
{
    // The native code is text for both engines: an SQLSTATE for PostgreSQL, a decimal number for
    // SQLite.
    const QString native = error.nativeErrorCode();
    if (engine == TEngine::PostgreSQL)
        return DatabaseCodeForSqlState(native);
    bool ok = false;
    // An empty or non-numeric native code yields 0.
    const int result = native.toInt(&ok);
    return ok ? DatabaseCodeForSQLiteResult(result) : 0;
}

QString DatabaseFaultAdvice(int code, const QString &databaseFile, const QString &engineText)
{
    const QFileInfo file(databaseFile);
    QString advice;
    // Only a damaged file gets the backup advice; any other code is advised as a full disk.
    if (code == DatabaseCode::DatabaseDamaged) {
        // The configured Backup Directory is named only when it is usable, else the default
        // folder.
        const QString backups = IsUsableBackupFolder(AppSystemSettings.BackupDir)
                                    ? AppSystemSettings.BackupDir
                                    : DefaultBackupFolder();
        // The file name, the backup folder and the database's full path fill the three %s in that
        // order.
        advice = Format(_("Close the program and put the last backup back: copy \"%s\" from the "
                          "Backup Directory (%s) over %s."),
                        {file.fileName(), backups, file.filePath()});
    } else {
        // file.path() is the folder holding the database file, not the file itself.
        advice = Format(_("The change was not saved. Free some space on the disk that holds %s, "
                          "then save the change again."),
                        {file.path()});
    }
    // The engine's own text follows either advice as a detail paragraph.
    return advice + DetailsParagraph(engineText);
}

QString DatabaseFailureText(const TDatabase &database, const QSqlError &error)
{
    const int code = DatabaseCodeFor(database.engine(), error);
    const QString heading = DatabaseFaultHeading(code);
    // Without a heading the code is not one the user mends, so the engine's text is shown alone.
    if (heading.isEmpty())
        return error.text();
    // Heading and advice are joined by a carriage return, the line separator WhoIsConnected uses
    // as well.
    return heading + u'\r' +
           DatabaseFaultAdvice(code, database.connection().databaseName(), error.text());
}

// The checks run in order, and the first that applies decides: waiting for the server, a lost
// connection, a missing right, a fault with advice, then the engine's message. The lock holder is
// looked up only for a lock failure.
EDatabaseEngineError DatabaseFailure(TDatabase &database, const QSqlError &error,
                                     const QString &tableName, TTableRight right)
{
    // Asked for by a paint or a timer while the user sees the program wait for the server: there
    // is nothing more to tell.
    if (database.awaitingAnswer())
        return EDatabaseEngineError(error.text(), 0, {}, {}, TDatabaseFailure::Abandoned);
    // A lost connection is reported with its own text and code, whatever the statement's error
    // says, and before any check that would use the connection.
    if (database.connectionLost())
        return EDatabaseEngineError(_("Lost Communication with Server."),
                                    DatabaseCode::ConnectionLost, {}, {},
                                    TDatabaseFailure::ConnectionLost);
    // The right is asked about only when a table is named, since the message names it.
    if (!tableName.isEmpty() && IsMissingRight(database, error))
        return EDatabaseEngineError(MissingRightMessage(database, right, tableName), 0);
    const int code = DatabaseCodeFor(database.engine(), error);
    // The handler heads the advice with what happened.
    if (!DatabaseFaultHeading(code).isEmpty())
        return EDatabaseEngineError(
            DatabaseFaultAdvice(code, database.connection().databaseName(), error.text()), code);
    // Trimmed so that whitespace alone counts as no message.
    QString message = error.text().trimmed();
    if (message.isEmpty())
        message = _("The database refused the operation without saying why.");
    // Only the two lock codes are worth a question to the server.
    if (code != DatabaseCode::RecordLocked && code != DatabaseCode::TableLocked)
        return EDatabaseEngineError(message, code);
    const QString holder = LockHolder(database, tableName);
    // The table is named as the locked object only together with a holder, so lockedObject and
    // lockHolder are either both empty or both set.
    return EDatabaseEngineError(message, code, holder.isEmpty() ? QString() : tableName, holder);
}

void RefuseWhileAwaitingAnswer(TDatabase &database)
{
    // With awaitingAnswer true, DatabaseFailure takes its first branch, so the thrown error is
    // Abandoned, with code 0 and the text of AwaitingAnswerError.
    if (database.awaitingAnswer())
        throw DatabaseFailure(database, AwaitingAnswerError());
}

QString WhoIsConnected(const QString &address, const QString &computer, const QString &user)
{
    QString text = CaptionedText(_("Address"), address);
    // The computer and user lines come together, even when one of them is empty; when both are
    // empty only the address is shown.
    if (!computer.isEmpty() || !user.isEmpty())
        text += u'\r' + CaptionedText(_("Computer"), computer) + u'\r' +
                CaptionedText(_("Username"), user);
    return text;
}

void OpenOrThrow(TDatabase &database)
{
    // open reports its reason in message, which both exceptions below carry.
    QString message;
    if (database.open(message))
        return;
    const QSqlDatabase connection = database.connection();
    // A PostgreSQL failure where the server does not answer at all is a transport error, not the
    // engine's; an SQLite database never takes this branch.
    if (database.engine() == TEngine::PostgreSQL && !database.serverAnswers())
        throw EDatabaseTransportError(message, DatabaseCode::ServerNotFound);
    // The code comes from the connection's last error while the text stays what open gave; a
    // failure without an engine code throws with code 0.
    const QSqlError failure = connection.lastError();
    throw EDatabaseEngineError(message, DatabaseCodeFor(database.engine(), failure));
}

}  // namespace qv
