#include <gtest/gtest.h>

#include "UpdateTestServer.h"
#include "framework/core/AppEnvironment.h"
#include "framework/core/SystemSettings.h"
#include "framework/update/UpdateAddress.h"
#include "framework/update/UpdateHttp.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>

using namespace qv;
using qv::test::UpdateTestServer;

namespace {

class UpdateHttpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(QDir(root.path()).mkpath("qv3"));
        QFile file(root.filePath("qv3/QV3.INF"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(content), content.size());
    }
    void TearDown() override
    {
        AppSystemSettings = TAppSystemSettings();
        UpdateFileName.clear();
    }

    QTemporaryDir root;
    const QByteArray content = "Zubrintek\nVersion=3.2.5.0\n";
};

// A port nothing listens on: one taken and given back at once.
QString closedHost()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    return QStringLiteral("127.0.0.1:%1").arg(server.serverPort());
}

TEST_F(UpdateHttpTest, FetchesOverPlainAndTls)
{
    UpdateTestServer plain(root.path());
    UpdateTestServer tls(root.path(), UpdateTestServer::Transport::Tls);
    EXPECT_EQ(FetchWithin("http://" + plain.host() + "/qv3/QV3.INF", 5000, 1000), content);
    EXPECT_EQ(FetchWithin("https://" + tls.host() + "/qv3/QV3.INF", 5000, 1000), content);
    // Refused: a missing file, a body over the limit, the wrong transport, no scheme of ours.
    EXPECT_FALSE(FetchWithin("http://" + plain.host() + "/qv3/NONE.INF", 5000, 1000));
    EXPECT_FALSE(FetchWithin("http://" + plain.host() + "/qv3/QV3.INF", 5000, 10));
    EXPECT_FALSE(FetchWithin("http://" + tls.host() + "/qv3/QV3.INF", 5000, 1000));
    EXPECT_FALSE(FetchWithin("file://" + root.filePath("qv3/QV3.INF"), 5000, 1000));
}

// A server that takes the connection and never answers costs the time-out, and the event loop
// runs all the while.
TEST_F(UpdateHttpTest, SilentServerTimesOutWhileTheEventLoopRuns)
{
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    const QString host = QStringLiteral("127.0.0.1:%1").arg(silent.serverPort());
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    ticker.start(20);
    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_FALSE(FetchWithin("http://" + host + "/qv3/QV3.INF", 400, 1000));
    EXPECT_EQ(ProbeUpdateServer(host, 400), ProbeNoAnswer);
    EXPECT_LT(elapsed.elapsed(), 5000);
    EXPECT_GT(ticks, 5);
}

// A Cancel ends a probe of a server that never answers at once, long before its time-out, and
// every request after it ends without asking.
TEST_F(UpdateHttpTest, ACancelEndsAStalledProbeAndTheRequestsAfterIt)
{
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    const QString host = QStringLiteral("127.0.0.1:%1").arg(silent.serverPort());
    UpdateTestServer plain(root.path());
    UpdateRequestCancel cancel;
    // Pressed once the probe waits for the silent server.
    QObject::connect(&silent, &QTcpServer::newConnection, &cancel,
                     [&cancel] { QTimer::singleShot(0, &cancel, &UpdateRequestCancel::cancel); });
    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_EQ(ProbeUpdateServer(host, 120000), ProbeNoAnswer);
    EXPECT_LT(elapsed.elapsed(), 60000) << "the Cancel, not the time-out, ended the probe";
    EXPECT_TRUE(cancel.isCancelled());
    EXPECT_FALSE(FetchWithin("http://" + plain.host() + "/qv3/QV3.INF", 5000, 1000));
}

// Connection type 0 probes the plain root first and takes https only when only TLS answers.
TEST_F(UpdateHttpTest, ProbeChoosesTheTransportThatAnswers)
{
    UpdateTestServer plain(root.path());
    UpdateTestServer tls(root.path(), UpdateTestServer::Transport::Tls);
    const QString closed = closedHost();
    const struct {
        QString host;
        int probe;
        QString address;
    } cases[] = {
        {plain.host(), ProbePlainAnswered, "http://" + plain.host() + "/qv3/QV3.INF"},
        {tls.host(), ProbeTlsAnswered, "https://" + tls.host() + "/qv3/QV3.INF"},
        {closed, ProbeNoAnswer, "http://" + closed + "/qv3/QV3.INF"},
    };
    UpdateFileName = "qv3/QV3.INF";
    AppSystemSettings.UpdateURLConnectionType = 0;
    for (const auto &c : cases) {
        EXPECT_EQ(ProbeUpdateServer(c.host, 3000), c.probe) << c.host.toStdString();
        AppSystemSettings.UpdateServer = c.host;
        const QString address = GetUpdateFileURL();
        EXPECT_EQ(address, c.address);
        EXPECT_EQ(FetchUpdateControl(address).has_value(), c.probe != ProbeNoAnswer)
            << address.toStdString();
    }
}

// Types 1 and 2 and a full "http..." name take the server as they find it, without a probe.
TEST_F(UpdateHttpTest, FixedTransportsAndFullNames)
{
    UpdateTestServer tls(root.path(), UpdateTestServer::Transport::Tls);
    AppSystemSettings.UpdateServer = tls.host();
    UpdateFileName = "qv3/QV3.INF";
    AppSystemSettings.UpdateURLConnectionType = 1;
    EXPECT_EQ(GetUpdateFileURL(), "http://" + tls.host() + "/qv3/QV3.INF");
    AppSystemSettings.UpdateURLConnectionType = 2;
    EXPECT_EQ(FetchUpdateControl(GetUpdateFileURL()), content);
    UpdateFileName = "https://" + tls.host() + "/qv3/QV3.INF";
    AppSystemSettings.UpdateServer = closedHost();
    AppSystemSettings.UpdateURLConnectionType = 0;
    EXPECT_EQ(FetchUpdateControl(GetUpdateFileURL()), content);
}

}  // namespace
