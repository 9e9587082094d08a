#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <memory>

namespace qv {

class TDatabase;

// A copy of the program connected to the relay: its identifier, how it describes itself and the
// address the server sees its connection come from (empty when the server does not show it).
struct TRelayClient {
    qint64 id = 0;
    QString description;
    QString serverAddress;
};

// The fields of a client's description, in their order; the description joins them by tabs.
enum class TRelayField { Alias, User, Computer, Address, Program };
QString RelayDescription(const QString &alias, const QString &user, const QString &computer,
                         const QString &address, const QString &program);
// One field of a description; empty when the description has fewer fields.
QString RelayDescriptionField(const QString &description, TRelayField field);

// The first client, in the order they registered, whose address field is address exactly, or
// whose connection the server sees come from address; null when none is.
const TRelayClient *FindRelayClientByAddress(const QList<TRelayClient> &clients,
                                             const QString &address);

// Short texts between the copies of the program that work on one PostgreSQL database. Each
// client registers in a table that only the program's group role may read or change
// (ProgramRole.h) and holds a session lock named by its identifier while it is connected, so a
// client whose connection ended drops out of the list even when it could not sign off. A text
// travels as a notification on the receiving client's own channel, whose name only that table
// tells: a client receives only what is meant for it, and only from the program's logins. The relay
// keeps a connection of its own, so the program's statements and the relay never wait for each
// other; texts are handed on by messageReceived on the thread the relay belongs to.
class TMessageRelay : public QObject {
    Q_OBJECT
public:
    explicit TMessageRelay(QObject *parent = nullptr);
    ~TMessageRelay() override;

    // Taken at the next activation.
    void setDescription(const QString &description);
    const QString &description() const;

    // Connects to the PostgreSQL database that session is configured for (credentials from
    // libpq's own sources, as for the session) and registers. False, with the reason in error,
    // when the relay cannot be used.
    bool activate(const TDatabase &session, QString &error);
    // Signs off and closes the relay's connection.
    void deactivate();
    bool active() const;
    // This client's identifier while active; 0 otherwise.
    qint64 clientId() const;

    // The clients connected now, in the order they registered; empty when inactive or when the
    // server cannot tell.
    QList<TRelayClient> connectedClients();
    // Sends a text to a client. False, with the reason in error, when it could not be sent (the
    // relay inactive, a text longer than a notification carries, a client that does not listen).
    bool sendText(qint64 clientId, const QString &text, QString &error);

signals:
    void messageReceived(qint64 senderId, const QString &text);

private:
    struct TConnection;

    void readServer();
    void deliverReceived();
    void scheduleDelivery();

    QString m_description;
    std::unique_ptr<TConnection> m_connection;
    bool m_deliveryScheduled = false;
};

// The program's relay client while the message relay runs (multi-user mode); null otherwise, and
// again once the client is destroyed.
extern TMessageRelay *RelayClient;

// The description of the first relay client at address; empty when the relay does not run, no
// client is there, or the caller is on another thread than the relay.
QString RelayDescriptionAt(const QString &address);
// Who is connected from address, as the lock messages tell it: the computer and user of the
// first relay client with that address, else the address alone.
QString WhoIsConnected(const QString &address);

}  // namespace qv
