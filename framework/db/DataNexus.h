#pragma once

#include "framework/db/Database.h"

#include <QLockFile>
#include <QStringList>

#include <memory>

namespace qv {

// The program's databases: the application database and an in-memory one for temporary tables.
class TDataNexus {
public:
    TDataNexus();
    ~TDataNexus();

    TDatabase dbApp;
    // Opened on first use.
    TDatabase &tempDatabase();

    enum class TFolderLock { Taken, HeldByAnother, Failed };
    // Single-user mode keeps the database to one program instance through a lock file beside it.
    // waitMilliseconds lets a restarted instance wait for its predecessor to let go. Failed, with
    // the system's words for the reason in reason, when the lock file cannot be written at all
    // (a full disk, a read-only folder).
    TFolderLock lockSingleUserFolder(const QString &folder, int waitMilliseconds, QString &reason);

private:
    std::unique_ptr<TDatabase> m_dbTmp;
    std::unique_ptr<QLockFile> m_singleUserLock;
};

// The one instance, created by the main block first of the data modules.
extern TDataNexus *DataNexus;

inline constexpr int DefaultServerPort = 16000;
// The file of the single-user database inside DataDir + "Dta".
inline constexpr const char *SingleUserDatabaseFile = "Quorvel.db";

// Cuts a ":port" off the end of server and returns it; 16000 when there is none.
int SplitServerPort(QString &server);

// The server address for this run: the first program argument unless it begins with "/", else
// the "Server Name" setting (which the argument never changes).
QString ServerAddress(const QStringList &programArguments);

// Prepares the database: single user, the embedded file in DataDir + "Dta"; multi-user, the
// PostgreSQL database named aliasName on the server address, asking for another address while the
// server cannot be reached. True when the connection stands; False, after saying why, asks the
// program to end (a database folder that cannot be created, a server not found or declined).
bool ConnectDatabase(TDatabase &database, const QString &aliasName, bool silent);
bool ConnectAppDatabase(const QString &aliasName, bool silent);

// Opens the database for use (in single-user mode, exclusively), reports a failure and packs
// tables that need it. False asks the program to end.
bool OpenAppDatabase(TDatabase &database);
bool OpenDataNexusDatabase();

// The application database's connection to the server was lost: asks the user to connect again,
// as often as they like. Declined, the program ends. Failures met while the question is open,
// or once the program ends, are not asked about again.
void HandleLostConnection();

// Applies the "Query Timeout" setting to the application database.
void ApplyQueryTimeout();

}  // namespace qv
