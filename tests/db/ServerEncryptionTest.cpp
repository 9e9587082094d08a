#include <gtest/gtest.h>

#include "framework/core/SystemSettings.h"
#include "framework/db/DataNexus.h"
#include "framework/db/MessageRelay.h"
#include "tests/support/DecliningPostgresServer.h"
#include "tests/support/PostgresTestServer.h"
#include "tests/support/RecordingMessageBoxes.h"
#include "tests/support/ScopedEnvironment.h"

#include <QSqlQuery>

using namespace qv;
using namespace qv::test;

namespace {

const QByteArray Password = "shop-secret-5813";

class ServerEncryptionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AppSystemSettings = TAppSystemSettings();
        AppSystemSettings.SingleUser = false;
    }
    void TearDown() override { AppSystemSettings = TAppSystemSettings(); }

    ScopedEnvironment password{"PGPASSWORD", Password};
    RecordingMessageBoxes boxes;
    TDatabase database{QStringLiteral("server-encryption-test")};
};

}  // namespace

// A server that declines TLS, as one between the shop and its server may: the program's connection
// and the relay's hand it the password only where neither the "SSL Mode" setting nor libpq's
// environment asks for TLS. The setting, when there, wins over the environment.
TEST_F(ServerEncryptionTest, AServerDecliningTlsGetsNoPasswordWhereTlsIsAskedFor)
{
    const struct {
        const char *what;
        const char *setting;
        QByteArray environment;  // PGSSLMODE; null: not set
        bool plainText;
    } cases[] = {
        {"the setting asks for TLS", "require", {}, false},
        {"the setting wins over the environment", " Verify-Full ", "disable", false},
        {"the environment without a setting", "", "require", false},
        {"neither: libpq's own choice, as servers without TLS need", "", {}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const ScopedEnvironment sslMode("PGSSLMODE", c.environment);
        DecliningPostgresServer server;
        ASSERT_NE(server.port(), 0);
        AppSystemSettings.SslMode = QString::fromLatin1(c.setting);
        AppSystemSettings.ServerName = server.address();

        EXPECT_FALSE(ConnectDatabase(database, QStringLiteral("QV3"), true));
        TMessageRelay relay;
        QString error;
        EXPECT_FALSE(relay.activate(database, error));

        EXPECT_GT(server.declinedEncryption(), 0);
        EXPECT_EQ(server.plainStartups() > 0, c.plainText);
        EXPECT_EQ(server.received().contains(Password), c.plainText);
    }
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(ServerEncryptionTest, AnUnknownSslModeIsToldAndNothingIsSent)
{
    DecliningPostgresServer server;
    ASSERT_NE(server.port(), 0);
    AppSystemSettings.SslMode = QStringLiteral("secure");
    AppSystemSettings.ServerName = server.address();

    EXPECT_FALSE(ConnectDatabase(database, QStringLiteral("QV3"), false));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].type, TMsgDlgType::Error);
    EXPECT_EQ(boxes.boxes[0].heading,
              "The SSL mode \"secure\" is not known. It is one of disable, allow, prefer, require, "
              "verify-ca and verify-full.");
    TMessageRelay relay;
    QString error;
    EXPECT_FALSE(relay.activate(database, error));
    EXPECT_TRUE(server.received().isEmpty());
}

TEST_F(ServerEncryptionTest, TheConnectionAndTheRelayAreEncryptedWithAServerServingTls)
{
    if (!test::PostgresTestServer::available())
        GTEST_SKIP() << "No PostgreSQL test server.";
    PrivatePostgresServer server(QStringLiteral(QV_POSTGRES_SCRIPT),
                                 PrivatePostgresServer::TTransport::Tls);
    ASSERT_TRUE(server.started());
    ASSERT_EQ(server.execute({QStringLiteral("CREATE DATABASE \"QV3\"")}), "");
    const ScopedEnvironment user("PGUSER", server.user().toUtf8());
    const ScopedEnvironment root("PGSSLROOTCERT", QFile::encodeName(server.rootCertificate()));
    AppSystemSettings.SslMode = QStringLiteral("verify-full");
    AppSystemSettings.ServerName = server.address();

    ASSERT_TRUE(ConnectDatabase(database, QStringLiteral("QV3"), true));
    ASSERT_TRUE(database.isOpen());
    TMessageRelay relay;
    QString error;
    ASSERT_TRUE(relay.activate(database, error)) << error.toStdString();

    QSqlQuery connections(database.connection());
    ASSERT_TRUE(connections.exec(QStringLiteral(
        "SELECT count(*), bool_and(s.ssl) FROM pg_stat_ssl s "
        "JOIN pg_stat_activity a USING (pid) WHERE a.datname = current_database()")));
    ASSERT_TRUE(connections.next());
    EXPECT_EQ(connections.value(0).toInt(), 2);
    EXPECT_TRUE(connections.value(1).toBool());
    relay.deactivate();
    database.close();
}
