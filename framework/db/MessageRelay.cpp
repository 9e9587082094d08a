#include "framework/db/MessageRelay.h"

#include "framework/db/Database.h"
#include "framework/db/DatabaseErrorCode.h"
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

// A client (a row c of the table) is connected while the server holds its session lock.
QByteArray ConnectedCondition()
{
    return "EXISTS (SELECT 1 FROM pg_locks l WHERE l.locktype = 'advisory' AND l.granted "
           "AND l.objsubid = 2 AND l.classid = " +
           QByteArray::number(RelayLockClass) +
           "::oid AND l.objid = c.client_id::oid "
           "AND l.database = (SELECT oid FROM pg_database WHERE datname = current_database()))";
}

QByteArray Channel(qint64 clientId)
{
    return "qv_relay_" + QByteArray::number(clientId);
}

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
    bool run(TResult &result, const QByteArray &sql, const QByteArrayList &values,
             QString &error)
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
            createTable(error) &&
            run(QByteArray("DELETE FROM qv_relay_clients c WHERE NOT ") + ConnectedCondition(), {},
                error) &&
            run(inserted,
                "INSERT INTO qv_relay_clients (description) VALUES ($1) RETURNING client_id",
                {description.toUtf8()}, error) &&
            run("SELECT pg_advisory_lock($1::integer, $2::integer)",
                {lockClass, PQgetvalue(inserted.result, 0, 0)}, error) &&
            run("COMMIT", {}, error);
        if (!registered)
            return false;
        clientId = inserted.value(0, 0).toLongLong();
        const QByteArray channel = Channel(clientId);
        char *quoted = PQescapeIdentifier(connection, channel.constData(), size_t(channel.size()));
        const bool listening = quoted && run(QByteArray("LISTEN ") + quoted, {}, error);
        PQfreemem(quoted);
        return listening;
    }

    // Every copy of the program signs in and out here, whoever created the table.
    bool createTable(QString &error)
    {
        TResult exists;
        if (!run(exists, "SELECT to_regclass('qv_relay_clients') IS NOT NULL", {}, error))
            return false;
        if (exists.value(0, 0) == QLatin1String("t"))
            return true;
        return run("CREATE TABLE qv_relay_clients (client_id serial PRIMARY KEY, "
                   "description text NOT NULL)",
                   {}, error) &&
               run("GRANT SELECT, INSERT, UPDATE, DELETE ON qv_relay_clients TO PUBLIC", {},
                   error) &&
               run("GRANT USAGE ON SEQUENCE qv_relay_clients_client_id_seq TO PUBLIC", {}, error);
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
        if (RelayDescriptionField(client.description, TRelayField::Address) == address)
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
    connection->notifier = std::make_unique<QSocketNotifier>(PQsocket(connection->connection),
                                                             QSocketNotifier::Read);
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
    const bool read = m_connection->run(
        result,
        QByteArray("SELECT client_id, description FROM qv_relay_clients c WHERE ") +
            ConnectedCondition() + " ORDER BY client_id",
        {}, error);
    // Texts that came in while the statement ran wait in the client library, not on the socket.
    scheduleDelivery();
    if (!read)
        return clients;
    for (int row = 0; row < PQntuples(result.result); ++row)
        clients.append({result.value(row, 0).toLongLong(), result.value(row, 1)});
    return clients;
}

bool TMessageRelay::sendText(qint64 clientId, const QString &text, QString &error)
{
    if (!m_connection) {
        error = QStringLiteral("The message relay is not active.");
        return false;
    }
    // The sender goes first, since a notification names only the server process that sent it.
    const bool sent = m_connection->run(
        "SELECT pg_notify($1, $2)",
        {Channel(clientId), QByteArray::number(m_connection->clientId) + '\t' + text.toUtf8()},
        error);
    scheduleDelivery();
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
