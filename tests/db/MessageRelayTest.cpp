#include <gtest/gtest.h>

#include "framework/db/Database.h"
#include "framework/db/MessageRelay.h"
#include "framework/db/ProgramRole.h"
#include "tests/support/EngineTestDatabase.h"

#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QThread>

#include <memory>

using namespace qv;

namespace {

TEST(MessageRelay, DescriptionFields)
{
    const QString description =
        RelayDescription("", "Marie", "till-2", "192.0.2.7", "Quorvel 3.02.04");
    EXPECT_EQ(description, "\tMarie\ttill-2\t192.0.2.7\tQuorvel 3.02.04");
    const struct {
        TRelayField field;
        QString expected;
    } cases[] = {
        {TRelayField::Alias, ""},
        {TRelayField::User, "Marie"},
        {TRelayField::Computer, "till-2"},
        {TRelayField::Address, "192.0.2.7"},
        {TRelayField::Program, "Quorvel 3.02.04"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RelayDescriptionField(description, c.field), c.expected) << int(c.field);
    EXPECT_EQ(RelayDescriptionField("\tonly a user", TRelayField::Address), "");
}

TEST(MessageRelay, TheFirstClientWithTheAddressExactlyIsFound)
{
    // The second and third run on the server's own computer, which sees them come from 127.0.0.1.
    const QList<TRelayClient> clients = {
        {4, RelayDescription("", "Paul", "office", "192.0.2.70", "Q"), "192.0.2.70"},
        {5, RelayDescription("", "Marie", "till-2", "192.0.2.7", "Q"), "127.0.0.1"},
        // A second copy on the same computer and user.
        {9, RelayDescription("", "Marie", "till-2", "192.0.2.7", "Q"), "127.0.0.1"},
    };
    for (const char *address : {"192.0.2.7", "127.0.0.1"}) {
        const TRelayClient *found = FindRelayClientByAddress(clients, address);
        ASSERT_NE(found, nullptr) << address;
        EXPECT_EQ(found->id, 5) << address;
    }
    EXPECT_EQ(FindRelayClientByAddress(clients, "192.0.2."), nullptr);
    EXPECT_EQ(FindRelayClientByAddress({}, "192.0.2.7"), nullptr);
}

TEST(MessageRelay, WithoutARelayClientOnlyTheAddressIsTold)
{
    ASSERT_EQ(RelayClient, nullptr);
    EXPECT_EQ(WhoIsConnected(QString("192.0.2.7")), "Address: 192.0.2.7");
}

TEST(MessageRelay, NeedsADatabaseServer)
{
    test::EngineTestDatabase session(TEngine::SQLite);
    ASSERT_TRUE(session.ready()) << session.error().toStdString();
    TMessageRelay relay;
    QString error;
    EXPECT_FALSE(relay.activate(session.database(), error));
    EXPECT_FALSE(relay.active());
    EXPECT_FALSE(relay.sendText(1, "hello", error));
    EXPECT_TRUE(relay.connectedClients().isEmpty());
}

class RelayOnServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!session.ready())
            GTEST_SKIP() << session.error().toStdString();
    }

    // A client with a connection of its own, as each copy of the program has.
    void activate(TMessageRelay &relay, const QString &user, const QString &computer)
    {
        relay.setDescription(RelayDescription("", user, computer, "127.0.0.1", "Quorvel"));
        QString error;
        ASSERT_TRUE(relay.activate(session.database(), error)) << error.toStdString();
        ASSERT_NE(relay.clientId(), 0);
    }

    static QList<qint64> Ids(const QList<TRelayClient> &clients)
    {
        QList<qint64> ids;
        for (const TRelayClient &client : clients) ids.append(client.id);
        return ids;
    }

    // A connection of the login to the test's database.
    std::unique_ptr<TDatabase> connectAs(const QString &login)
    {
        auto database = std::make_unique<TDatabase>("qv_test_relay_" + login);
        database->configurePostgreSQL(test::PostgresTestServer::host(),
                                      test::PostgresTestServer::port(),
                                      session.database().connection().databaseName(), login);
        QString error;
        EXPECT_TRUE(database->open(error)) << error.toStdString();
        return database;
    }

    test::EngineTestDatabase session{TEngine::PostgreSQL, "qv_test_relay_session"};
};

TEST_F(RelayOnServer, ATextReachesOnlyTheClientItIsFor)
{
    TMessageRelay sender, receiver, bystander;
    activate(sender, "Paul", "office");
    activate(receiver, "Marie", "till-2");
    activate(bystander, "Anne", "till-3");
    QSignalSpy received(&receiver, &TMessageRelay::messageReceived);
    QSignalSpy overheard(&bystander, &TMessageRelay::messageReceived);

    const QString texts[] = {"Call the office.", "Two lines\r\nwith\ttab and é ü €", ""};
    QString error;
    for (const QString &text : texts)
        ASSERT_TRUE(sender.sendText(receiver.clientId(), text, error)) << error.toStdString();
    while (received.size() < 3 && received.wait(5000)) {
    }
    ASSERT_EQ(received.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(received[i][0].toLongLong(), sender.clientId());
        EXPECT_EQ(received[i][1].toString(), texts[i]);
    }
    EXPECT_FALSE(overheard.wait(200));

    // More than a notification carries is refused, not cut.
    EXPECT_FALSE(sender.sendText(receiver.clientId(), QString(9000, u'x'), error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(RelayOnServer, TheClientListHoldsTheConnectedClientsInTheirOrder)
{
    TMessageRelay first, second, third;
    activate(first, "Paul", "office");
    activate(second, "Marie", "till-2");
    activate(third, "Anne", "till-3");
    const QList<TRelayClient> clients = second.connectedClients();
    ASSERT_EQ(Ids(clients), (QList<qint64>{first.clientId(), second.clientId(), third.clientId()}));
    EXPECT_EQ(clients[1].description, second.description());

    // A client that signs off, and one whose connection ends without a word.
    const qint64 gone = third.clientId();
    first.deactivate();
    EXPECT_EQ(session.database()
                  .connection()
                  .exec(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_locks "
                                       "WHERE locktype = 'advisory' AND objsubid = 2 "
                                       "AND objid = %1")
                            .arg(gone))
                  .lastError()
                  .type(),
              QSqlError::NoError);
    // The server ends the terminated backend, and releases its lock, a moment after it answers.
    QDeadlineTimer ended(10000);
    while (Ids(second.connectedClients()).size() > 1 && !ended.hasExpired()) QThread::msleep(20);
    EXPECT_EQ(Ids(second.connectedClients()), QList<qint64>{second.clientId()});

    // The one that stayed is told from the list by its address.
    RelayClient = &second;
    EXPECT_EQ(WhoIsConnected(QString("127.0.0.1")),
              "Address: 127.0.0.1\rComputer: till-2\rUsername: Marie");
    EXPECT_EQ(WhoIsConnected(QString("192.0.2.9")), "Address: 192.0.2.9");
    // The relay's connection is not used from another thread.
    QString fromWorker;
    const std::unique_ptr<QThread> worker(
        QThread::create([&fromWorker] { fromWorker = WhoIsConnected(QString("127.0.0.1")); }));
    worker->start();
    worker->wait();
    EXPECT_EQ(fromWorker, "Address: 127.0.0.1");
    RelayClient = nullptr;
}

TEST_F(RelayOnServer, ATextForAClientThatDoesNotListenIsReportedToItsSender)
{
    TMessageRelay sender, receiver;
    activate(sender, "Paul", "office");
    activate(receiver, "Marie", "till-2");
    const qint64 gone = receiver.clientId();
    receiver.deactivate();
    for (const qint64 client : {gone, gone + 1000}) {
        QString error;
        EXPECT_FALSE(sender.sendText(client, "Call the office.", error)) << client;
        EXPECT_EQ(error,
                  "The workstation the message is for is not connected to the message relay.");
    }
}

TEST_F(RelayOnServer, OnlyTheProgramsLoginsChangeTheRelayOrAreHeardThroughIt)
{
    // The table as an earlier version made it, open to every login.
    QSqlQuery earlier(session.database().connection());
    for (const char *statement :
         {"CREATE TABLE qv_relay_clients (client_id serial PRIMARY KEY, description text NOT NULL)",
          "GRANT SELECT, INSERT, UPDATE, DELETE ON qv_relay_clients TO PUBLIC",
          "GRANT USAGE ON SEQUENCE qv_relay_clients_client_id_seq TO PUBLIC"})
        ASSERT_TRUE(earlier.exec(QLatin1String(statement))) << statement;
    TMessageRelay sender, receiver;
    activate(sender, "Paul", "office");
    activate(receiver, "Marie", "till-2");
    QSignalSpy received(&receiver, &TMessageRelay::messageReceived);

    // Another login of the server may neither read the clients (and so learn where they listen),
    // nor register, change or drop one; the channel a client's number would name reaches nobody.
    const test::PostgresTestLogin outsider;
    ASSERT_TRUE(outsider.error().isEmpty()) << outsider.error().toStdString();
    {
        const auto database = connectAs(outsider.name());
        QSqlQuery query(database->connection());
        for (const QString &statement :
             {QString("SELECT channel FROM qv_relay_clients"),
              QString("INSERT INTO qv_relay_clients (description) VALUES ('x')"),
              QString("UPDATE qv_relay_clients SET description = 'x'"),
              QString("DELETE FROM qv_relay_clients")}) {
            EXPECT_FALSE(query.exec(statement)) << statement.toStdString();
            EXPECT_EQ(query.lastError().nativeErrorCode(), "42501") << statement.toStdString();
        }
        ASSERT_TRUE(query.exec(QStringLiteral("SELECT pg_notify('qv_relay_%1', '%2\t\u00019')")
                                   .arg(receiver.clientId())
                                   .arg(sender.clientId())));
    }
    EXPECT_FALSE(received.wait(500));

    // A login of the program's group role registers and is heard.
    const test::PostgresTestLogin clerk{QLatin1String(ProgramRoleName)};
    ASSERT_TRUE(clerk.error().isEmpty()) << clerk.error().toStdString();
    {
        const auto database = connectAs(clerk.name());
        TMessageRelay clerkRelay;
        clerkRelay.setDescription(RelayDescription("", "Anne", "till-3", "127.0.0.1", "Quorvel"));
        QString error;
        ASSERT_TRUE(clerkRelay.activate(*database, error)) << error.toStdString();
        ASSERT_TRUE(clerkRelay.sendText(receiver.clientId(), "From the till.", error))
            << error.toStdString();
        ASSERT_TRUE(received.wait(5000));
        ASSERT_EQ(received.size(), 1);
        EXPECT_EQ(received[0][1].toString(), "From the till.");
    }
}

// A copy of the program on the server's own computer describes itself by the computer's network
// address, while the server sees its connections come from 127.0.0.1.
TEST_F(RelayOnServer, AClientOnTheServersOwnComputerIsNamedByEitherAddress)
{
    TMessageRelay relay;
    relay.setDescription(RelayDescription("", "Marie", "server-pc", "192.0.2.7", "Quorvel"));
    QString error;
    ASSERT_TRUE(relay.activate(session.database(), error)) << error.toStdString();
    RelayClient = &relay;
    for (const char *address : {"127.0.0.1", "192.0.2.7"})
        EXPECT_EQ(WhoIsConnected(QString(address)),
                  QString("Address: %1\rComputer: server-pc\rUsername: Marie").arg(address));
    EXPECT_EQ(WhoIsConnected(QString("192.0.2.9")), "Address: 192.0.2.9");
    RelayClient = nullptr;
}

}  // namespace
