#include "framework/db/DataNexus.h"

#include "framework/core/AppEnvironment.h"
#include "framework/core/AppLifecycle.h"
#include "framework/core/AtomicFile.h"
#include "framework/core/ExceptionTable.h"
#include "framework/core/Format.h"
#include "framework/core/MessageBoxes.h"
#include "framework/core/SystemSettings.h"
#include "framework/core/Translation.h"
#include "framework/db/MessageRelay.h"
#include "framework/db/TableVerification.h"

#include <QCoreApplication>
#include <QDir>
#include <QScopedValueRollback>
#include <QSqlError>
#include <QSqlQuery>

namespace qv {

TDataNexus *DataNexus = nullptr;

namespace {

// The maintenance database every PostgreSQL server has; the list of aliases is read there.
constexpr const char *MaintenanceDatabase = "postgres";
constexpr const char *DefaultRemoteUser = "admin";

enum class Outcome { Connected, ServerNotFound, AliasNotFound, Failed };

// PGUSER, when set, names the user; "admin" is only the default. Passwords come from libpq's own
// sources (PGPASSFILE, ~/.pgpass, PGPASSWORD, a service file), never from the program.
QString remoteUser()
{
    return qEnvironmentVariableIsSet("PGUSER") ? qEnvironmentVariable("PGUSER")
                                               : QString::fromLatin1(DefaultRemoteUser);
}

// "SSL Mode" when the file sets it; else libpq chooses (PGSSLMODE, else "prefer", so that servers
// set up without TLS still answer).
QString serverSslMode()
{
    return AppSystemSettings.SslMode.trimmed().toLower();
}

// The server's database whose name matches alias without regard to case, in match (empty when
// there is none). False with the reason in error when the list of databases cannot be read.
bool findAlias(const QString &host, int port, const QString &alias, QString &match, QString &error)
{
    TDatabase maintenance(QStringLiteral("qv_alias_lookup"));
    maintenance.configurePostgreSQL(host, port, QString::fromLatin1(MaintenanceDatabase),
                                    remoteUser(), serverSslMode());
    if (!maintenance.open(error))
        return false;
    QSqlQuery names(maintenance.connection());
    if (!names.exec(QStringLiteral("SELECT datname FROM pg_database WHERE datallowconn"))) {
        error = names.lastError().text();
        return false;
    }
    match.clear();
    while (names.next()) {
        const QString name = names.value(0).toString();
        if (name.compare(alias, Qt::CaseInsensitive) == 0)
            match = name;
    }
    return true;
}

Outcome connectRemote(TDatabase &database, const QString &host, int port, const QString &alias,
                      QString &error)
{
    // An empty address would make libpq use a local socket: take the server-not-found road.
    if (host.trimmed().isEmpty()) {
        error = _("No server address is given.");
        return Outcome::ServerNotFound;
    }
    database.close();
    database.configurePostgreSQL(host, port, alias, remoteUser(), serverSslMode());
    if (database.open(error))
        return Outcome::Connected;
    if (!database.serverAnswers())
        return Outcome::ServerNotFound;

    // The server answered and refused: the list of its databases tells a missing alias from any
    // other refusal, whose own message the user then sees.
    QString match;
    QString lookupError;
    if (!findAlias(host, port, alias, match, lookupError))
        return Outcome::Failed;
    if (match.isEmpty())
        return Outcome::AliasNotFound;
    if (match == alias)
        return Outcome::Failed;
    database.configurePostgreSQL(host, port, match, remoteUser(), serverSslMode());
    return database.open(error) ? Outcome::Connected : Outcome::Failed;
}

// Offers to try another server. True with the new address in the "Server Name" setting.
bool askForAnotherServer(const QString &failure)
{
    TAppSystemSettings &settings = AppSystemSettings;
    const QString heading = CaptionedText(_("Server Address"), settings.ServerName);
    // The client library's own words, in its language, are only the detail.
    const QString message = _("The database server does not answer.") + u' ' +
                            _("Please ensure server is running and is accessible on the network.") +
                            QStringLiteral("\r\r") + _("Do you wish to specify another server?") +
                            DetailsParagraph(failure);
    if (ShowConfirmBox(heading, message, false) != mrYes)
        return false;
    QString address = settings.ServerName;
    if (!InputQuery(_("Server Address"), _("Please Enter Server Address:"), address))
        return false;
    settings.ServerName = address.trimmed();
    return true;
}

// The lock file does not tell why it could not be written; a file written and flushed the same
// way brings the system's words for it.
QString writeProblem(const QString &folder)
{
    const QString problem = FolderWriteProblem(folder);
    return problem.isEmpty() ? _("The lock file cannot be created.") : problem;
}

}  // namespace

TDataNexus::TDataNexus() : dbApp(QStringLiteral("dbApp")) {}

TDataNexus::~TDataNexus() = default;

TDatabase &TDataNexus::tempDatabase()
{
    if (!m_dbTmp) {
        m_dbTmp = std::make_unique<TDatabase>(QStringLiteral("dbTmp"));
        m_dbTmp->configureSQLite(QStringLiteral(":memory:"));
        QString error;
        m_dbTmp->open(error);
    }
    return *m_dbTmp;
}

TDataNexus::TFolderLock TDataNexus::lockSingleUserFolder(const QString &folder,
                                                         int waitMilliseconds, QString &reason)
{
    if (m_singleUserLock && m_singleUserLock->isLocked())
        return TFolderLock::Taken;
    m_singleUserLock = std::make_unique<QLockFile>(folder + QStringLiteral("Quorvel.lock"));
    // A lock left by a program that crashed is taken over once its process is gone.
    m_singleUserLock->setStaleLockTime(0);
    if (m_singleUserLock->tryLock(waitMilliseconds))
        return TFolderLock::Taken;
    if (m_singleUserLock->error() == QLockFile::LockFailedError)
        return TFolderLock::HeldByAnother;
    reason = writeProblem(folder);
    return TFolderLock::Failed;
}

int SplitServerPort(QString &server)
{
    qsizetype digitsStart = server.size();
    while (digitsStart > 0 && server[digitsStart - 1].isDigit() &&
           server[digitsStart - 1].unicode() < 128)
        --digitsStart;
    if (digitsStart == 0 || server[digitsStart - 1] != u':')
        return DefaultServerPort;
    bool ok = false;
    const int port = server.mid(digitsStart).toInt(&ok);
    server.truncate(digitsStart - 1);
    return ok ? port : DefaultServerPort;
}

QString ServerAddress(const QStringList &programArguments)
{
    if (programArguments.size() > 1 && !programArguments[1].startsWith(u'/'))
        return programArguments[1];
    return AppSystemSettings.ServerName;
}

bool ConnectDatabase(TDatabase &database, const QString &aliasName, bool silent)
{
    TAppSystemSettings &settings = AppSystemSettings;
    QString server = ServerAddress(QCoreApplication::arguments());
    if (!settings.SingleUser && server.isEmpty()) {
        QString answer;
        InputQuery(_("Server Address"), _("Please Enter Server Address:"), answer);
        server = answer;
        settings.ServerName = answer.trimmed();
    }

    if (settings.SingleUser) {
        const QString folder = DataDir + QStringLiteral("Dta/");
        if (!QDir().mkpath(folder)) {
            ShowInfoBox(_("Error creating subdirectory."), QString(), false);
            RequestTermination();
            return false;
        }
        database.configureSQLite(folder + QLatin1String(SingleUserDatabaseFile));
        return true;
    }

    int port = SplitServerPort(server);
    for (;;) {
        QString error;
        switch (connectRemote(database, server, port, aliasName, error)) {
            case Outcome::Connected:
                database.setStatementTimeout(settings.QueryTimeout);
                return true;
            case Outcome::AliasNotFound:
                ShowErrorBox(Format(_("Alias \"%s\" is not found."), {aliasName}), QString(),
                             false);
                return false;
            case Outcome::ServerNotFound:
                if (silent || !askForAnotherServer(error))
                    return false;
                server = settings.ServerName;
                port = SplitServerPort(server);
                break;
            case Outcome::Failed:
                if (!silent)
                    ShowErrorBox(error, QString(), false);
                return false;
        }
    }
}

bool ConnectAppDatabase(const QString &aliasName, bool silent)
{
    return DataNexus && ConnectDatabase(DataNexus->dbApp, aliasName, silent);
}

bool OpenAppDatabase(TDatabase &database)
{
    QString error;
    bool opened = false;
    if (database.engine() == TEngine::PostgreSQL) {
        opened = database.isOpen() || database.open(error);
        if (!opened)
            ShowErrorBox(_("Cannot connect to specified database."), error, false);
    } else {
        const QString folder = DataDir + QStringLiteral("Dta/");
        // A restarted program waits for the instance it replaces to let go of the data.
        const int wait = WaitForDatabaseRequested(QCoreApplication::arguments()) ? 15000 : 0;
        QString reason;
        const TDataNexus::TFolderLock lock =
            DataNexus ? DataNexus->lockSingleUserFolder(folder, wait, reason)
                      : TDataNexus::TFolderLock::Failed;
        if (lock == TDataNexus::TFolderLock::HeldByAnother) {
            ShowInfoBox(_("In single user mode, data files could not be opened more than once."),
                        AppTitle + u'\r' + DataDir + QStringLiteral("Dta"), false);
        } else if (lock == TDataNexus::TFolderLock::Failed) {
            ShowErrorBox(_("Cannot connect to specified database."),
                         DataDir + QStringLiteral("Dta") + u'\r' + reason, false);
        } else {
            opened = database.isOpen() || database.open(error);
            if (!opened)
                ShowErrorBox(_("Cannot connect to specified database."), error, false);
        }
    }
    if (!opened) {
        RequestTermination();
        return false;
    }
    database.setStatementTimeout(AppSystemSettings.QueryTimeout);
    PackTables(database);
    return true;
}

bool OpenDataNexusDatabase()
{
    return DataNexus && OpenAppDatabase(DataNexus->dbApp);
}

void HandleLostConnection()
{
    static bool asking = false;
    if (asking || AppClosing)
        return;
    const QScopedValueRollback guard(asking, true);
    const QString heading = _("Lost Communication with Server.");
    QString reason = _("The connection to the database server was lost.");
    QString libraryWords;
    while (ShowConfirmBox(heading,
                          reason + QStringLiteral("\r\r") + _("Do you wish to reconnect?") +
                              DetailsParagraph(libraryWords),
                          false) == mrYes) {
        if (DataNexus && DataNexus->dbApp.reconnect(libraryWords)) {
            // The relay's own connection went the same way: it registers and listens again, or
            // texts for this workstation would be lost until the program starts again.
            if (RelayClient) {
                QString ignored;
                RelayClient->activate(DataNexus->dbApp, ignored);
            }
            return;
        }
        reason = _("The program could not connect to the database server again.") + u' ' +
                 _("Please ensure server is running and is accessible on the network.");
    }
    ShowErrorBox(heading, TerminateText(AppTitle), false);
    RequestTermination();
}

void ApplyQueryTimeout()
{
    if (DataNexus && DataNexus->dbApp.isOpen())
        DataNexus->dbApp.setStatementTimeout(AppSystemSettings.QueryTimeout);
}

}  // namespace qv
