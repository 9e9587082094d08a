#include <gtest/gtest.h>

#include "framework/db/Database.h"
#include "framework/db/MessageRelay.h"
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
    const QList<TRelayClient> clients = {
        {4, RelayDescription("", "Paul", "office", "192.0.2.70", "Q")},
        {5, RelayDescription("", "Marie", "till-2", "192.0.2.7", "Q")},
        // A second copy on the same computer and user.
        {9, RelayDescription("", "Marie", "till-2", "192.0.2.7", "Q")},
    };
    const TRelayClient *found = FindRelayClientByAddress(clients, "192.0.2.7");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->id, 5);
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
    while (Ids(second.connectedClients()).size() > 1 && !ended.hasExpired())
        QThread::msleep(20);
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

}  // namespace
