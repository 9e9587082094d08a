#include "framework/db/MessageRelay.h"

#include "framework/core/Translation.h"
#include "framework/db/Database.h"
#include "framework/db/DatabaseErrorCode.h"
#include "framework/db/ProgramRole.h"
#include "framework/db/ServerConnectionSettings.h"

#include <QByteArrayList>
#include <QSocketNotifier>
#include <QSqlDatabase>
#include <QThread>

#include <libpq-fe.h>

#include <vector>

namespace qv {

TMessageRelay *RelayClient = nullptr;

namespace {

// The first key of the relay's advisory locks (two-number locks, apart from the record locks'
// one-number ones): "QVR1". The second is a client's identifier, or 0 for the lock that keeps two
// registrations from setting up the table at once.
constexpr int RelayLockClass = 0x51565231;

// The session lock (a row l of pg_locks) of a client (a row c of the table).
QByteArray ClientLock()
{
    return "l.locktype = 'advisory' AND l.granted AND l.objsubid = 2 AND l.classid = " +
           QByteArray::number(RelayLockClass) +
           "::oid AND l.objid = c.client_id::oid "
           "AND l.database = (SELECT oid FROM pg_database WHERE datname = current_database())";
}

// A client is connected while the server holds its session lock.
QByteArray ConnectedCondition()
{
    return "EXISTS (SELECT 1 FROM pg_locks l WHERE " + ClientLock() + ")";
}

// A client listens on a channel of its own whose name only the program's logins can read in the
// table: any login of the server may notify any channel it can name, so a channel named after the
// client's number alone could be sent to by anyone. Clients of earlier versions have no channel
// in the table and listen on the one their number names.
constexpr const char *ClientChannel = "COALESCE(c.channel, 'qv_relay_' || c.client_id)";

struct TResult {
    PGresult *result = nullptr;
    ~TResult() { PQclear(result); }
    bool ok() const
    {
        const ExecStatusType status = PQresultStatus(result);
        return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
    }
    QString value(int row, int column) const
    {
        return QString::fromUtf8(PQgetvalue(result, row, column));
    }
};

}  // namespace

struct TMessageRelay::TConnection {
    PGconn *connection = nullptr;
    std::unique_ptr<QSocketNotifier> notifier;
    qint64 clientId = 0;

    ~TConnection()
    {
        notifier.reset();
        PQfinish(connection);
    }

    // One statement with its values bound; false with the server's reason in error.
    bool run(TResult &result, const QByteArray &sql, const QByteArrayList &values, QString &error)
    {
        std::vector<const char *> pointers;
        for (const QByteArray &value : values) pointers.push_back(value.constData());
        result.result = PQexecParams(connection, sql.constData(), int(pointers.size()), nullptr,
                                     pointers.data(), nullptr, nullptr, 0);
        if (result.ok())
            return true;
        error = QString::fromUtf8(PQresultErrorMessage(result.result)).trimmed();
        return false;
    }
    bool run(const QByteArray &sql, const QByteArrayList &values, QString &error)
    {
        TResult result;
        return run(result, sql, values, error);
    }

    bool registerClient(const QString &description, QString &error)
    {
        const QByteArray lockClass = QByteArray::number(RelayLockClass);
        TResult inserted;
        const bool registered =
            run("BEGIN", {}, error) &&
            run("SELECT pg_advisory_xact_lock($1::integer, 0)", {lockClass}, error) &&
            prepareTable(error) &&
            run(QByteArray("DELETE FROM qv_relay_clients c WHERE NOT ") + ConnectedCondition(), {},
                error) &&
            run(inserted,
                "INSERT INTO qv_relay_clients (description, channel) VALUES ($1, 'qv_relay_' || "
                "replace(gen_random_uuid()::text, '-', '')) RETURNING client_id, channel",
                {description.toUtf8()}, error) &&
            run("SELECT pg_advisory_lock($1::integer, $2::integer)",
                {lockClass, PQgetvalue(inserted.result, 0, 0)}, error) &&
            run("COMMIT", {}, error);
        if (!registered)
            return false;
        // Only the program's logins may read the channels, sign in, sign out or change a client:
        // also in a table an earlier version opened to every login. A table this login cannot
        // share stays as it is.
        QString notShared;
        run(ShareWithProgramRoleStatement(QStringLiteral("qv_relay_clients")).toUtf8(), {},
            notShared);
        clientId = inserted.value(0, 0).toLongLong();
        const QByteArray channel(PQgetvalue(inserted.result, 0, 1));
        char *quoted = PQescapeIdentifier(connection, channel.constData(), size_t(channel.size()));
        const bool listening = quoted && run(QByteArray("LISTEN ") + quoted, {}, error);
        PQfreemem(quoted);
        return listening;
    }

    // Every copy of the program signs in and out here, whoever created the table; a table of an
    // earlier version gets the column of the channels.
    bool prepareTable(QString &error)
    {
        TResult found;
        if (!run(found,
                 "SELECT to_regclass('qv_relay_clients') IS NOT NULL, EXISTS (SELECT 1 FROM "
                 "pg_attribute WHERE attrelid = to_regclass('qv_relay_clients') "
                 "AND attname = 'channel' AND NOT attisdropped)",
                 {}, error))
            return false;
        if (found.value(0, 0) != QLatin1String("t"))
            return run(
                "CREATE TABLE qv_relay_clients (client_id serial PRIMARY KEY, "
                "description text NOT NULL, channel text)",
                {}, error);
        return found.value(0, 1) == QLatin1String("t") ||
               run("ALTER TABLE qv_relay_clients ADD COLUMN channel text", {}, error);
    }
};

QString RelayDescription(const QString &alias, const QString &user, const QString &computer,
                         const QString &address, const QString &program)
{
    return QStringList{alias, user, computer, address, program}.join(u'\t');
}

QString RelayDescriptionField(const QString &description, TRelayField field)
{
    return description.section(u'\t', int(field), int(field));
}

const TRelayClient *FindRelayClientByAddress(const QList<TRelayClient> &clients,
                                             const QString &address)
{
    for (const TRelayClient &client : clients) {
        if (RelayDescriptionField(client.description, TRelayField::Address) == address ||
            (!address.isEmpty() && client.serverAddress == address))
            return &client;
    }
    return nullptr;
}

TMessageRelay::TMessageRelay(QObject *parent) : QObject(parent) {}

TMessageRelay::~TMessageRelay()
{
    deactivate();
    if (RelayClient == this)
        RelayClient = nullptr;
}

void TMessageRelay::setDescription(const QString &description)
{
    m_description = description;
}

const QString &TMessageRelay::description() const
{
    return m_description;
}

bool TMessageRelay::activate(const TDatabase &session, QString &error)
{
    deactivate();
    if (session.engine() != TEngine::PostgreSQL) {
        error = QStringLiteral("The message relay needs a database server.");
        return false;
    }
    const QSqlDatabase settings = session.connection();
    const QByteArray host = settings.hostName().toUtf8();
    const QByteArray port = QByteArray::number(settings.port());
    const QByteArray name = settings.databaseName().toUtf8();
    const QByteArray user = settings.userName().toUtf8();
    const QByteArray sslMode = session.sslMode().toUtf8();
    std::vector<const char *> keys{"host", "port", "dbname", "client_encoding"};
    std::vector<const char *> values{host.constData(), port.constData(), name.constData(), "UTF8"};
    AddServerConnectionSettings(keys, values, sslMode.constData());
    if (!user.isEmpty()) {
        keys.push_back("user");
        values.push_back(user.constData());
    }
    keys.push_back(nullptr);
    values.push_back(nullptr);

    auto connection = std::make_unique<TConnection>();
    connection->connection = PQconnectdbParams(keys.data(), values.data(), 0);
    if (PQstatus(connection->connection) != CONNECTION_OK) {
        error = QString::fromUtf8(PQerrorMessage(connection->connection)).trimmed();
        return false;
    }
    if (!connection->registerClient(m_description, error))
        return false;
    connection->notifier =
        std::make_unique<QSocketNotifier>(PQsocket(connection->connection), QSocketNotifier::Read);
    connect(connection->notifier.get(), &QSocketNotifier::activated, this,
            &TMessageRelay::readServer);
    m_connection = std::move(connection);
    return true;
}

void TMessageRelay::deactivate()
{
    if (!m_connection)
        return;
    // Closing the connection ends the session lock too: then the client counts as gone anyway,
    // and a broken connection is not waited on.
    if (PQstatus(m_connection->connection) == CONNECTION_OK) {
        QString ignored;
        m_connection->run("DELETE FROM qv_relay_clients WHERE client_id = $1",
                          {QByteArray::number(m_connection->clientId)}, ignored);
    }
    m_connection.reset();
}

bool TMessageRelay::active() const
{
    return m_connection != nullptr;
}

qint64 TMessageRelay::clientId() const
{
    return m_connection ? m_connection->clientId : 0;
}

QList<TRelayClient> TMessageRelay::connectedClients()
{
    QList<TRelayClient> clients;
    if (!m_connection)
        return clients;
    TResult result;
    QString error;
    // The address the server sees the client's own connection come from: a copy on the server's
    // computer comes from 127.0.0.1 (or through a socket) and describes itself by the computer's
    // network address.
    const bool read = m_connection->run(
        result,
        "SELECT c.client_id, c.description, CASE WHEN a.client_port = -1 THEN '127.0.0.1' "
        "ELSE host(a.client_addr) END FROM qv_relay_clients c JOIN pg_locks l ON " +
            ClientLock() + " LEFT JOIN pg_stat_activity a ON a.pid = l.pid ORDER BY c.client_id",
        {}, error);
    // Texts that came in while the statement ran wait in the client library, not on the socket.
    scheduleDelivery();
    if (!read)
        return clients;
    for (int row = 0; row < PQntuples(result.result); ++row)
        clients.append(
            {result.value(row, 0).toLongLong(), result.value(row, 1), result.value(row, 2)});
    return clients;
}

bool TMessageRelay::sendText(qint64 clientId, const QString &text, QString &error)
{
    if (!m_connection) {
        error = QStringLiteral("The message relay is not active.");
        return false;
    }
    // The sender goes first, since a notification names only the server process that sent it.
    // A client that does not listen (gone, or not yet back after the server restarted) would
    // never get it: the sender is told instead.
    TResult notified;
    const bool sent = m_connection->run(
        notified,
        QByteArray("SELECT pg_notify(") + ClientChannel +
            ", $1) FROM qv_relay_clients c WHERE c.client_id = $2 AND " + ConnectedCondition(),
        {QByteArray::number(m_connection->clientId) + '\t' + text.toUtf8(),
         QByteArray::number(clientId)},
        error);
    scheduleDelivery();
    if (sent && PQntuples(notified.result) == 0) {
        error = _("The workstation the message is for is not connected to the message relay.");
        return false;
    }
    return sent;
}

void TMessageRelay::readServer()
{
    if (!m_connection)
        return;
    // The server went away: the relay stays silent from now on, as when it could not start.
    if (!PQconsumeInput(m_connection->connection) ||
        PQstatus(m_connection->connection) != CONNECTION_OK) {
        m_connection->notifier->setEnabled(false);
        return;
    }
    deliverReceived();
}

void TMessageRelay::scheduleDelivery()
{
    if (m_deliveryScheduled)
        return;
    m_deliveryScheduled = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_deliveryScheduled = false;
            deliverReceived();
        },
        Qt::QueuedConnection);
}

void TMessageRelay::deliverReceived()
{
    // A receiver may deactivate the relay or run statements on it while a text is handed on.
    while (m_connection) {
        PGnotify *notification = PQnotifies(m_connection->connection);
        if (!notification)
            return;
        const QByteArray payload(notification->extra);
        PQfreemem(notification);
        const qsizetype tab = payload.indexOf('\t');
        bool numbered = false;
        const qint64 sender = payload.left(tab).toLongLong(&numbered);
        // Only texts sent through a relay client: anything else on the channel is not one.
        if (tab < 0 || !numbered)
            continue;
        emit messageReceived(sender, QString::fromUtf8(payload.mid(tab + 1)));
    }
}

QString RelayDescriptionAt(const QString &address)
{
    // The relay's connection serves the thread it belongs to only; a lock met on a worker
    // thread's connection is told by its address.
    if (!RelayClient || QThread::currentThread() != RelayClient->thread())
        return {};
    const QList<TRelayClient> clients = RelayClient->connectedClients();
    const TRelayClient *client = FindRelayClientByAddress(clients, address);
    return client ? client->description : QString();
}

QString WhoIsConnected(const QString &address)
{
    const QString description = RelayDescriptionAt(address);
    return WhoIsConnected(address, RelayDescriptionField(description, TRelayField::Computer),
                          RelayDescriptionField(description, TRelayField::User));
}

}  // namespace qv
