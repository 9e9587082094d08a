/*
 * Tests GetPublicAddress against a local HTTP server that plays back one fixed reply, so each case
 * sees exactly the bytes an address service could send. Each case builds its own server, calls
 * GetPublicAddress with a short time limit, and checks both the returned text and the request line
 * the server received. A server given an empty reply keeps the connection open and says nothing,
 * which drives the time-out test. A port that was opened and then closed covers a refused
 * connection.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>

#include "framework/net/PublicAddress.h"

using namespace qv;

namespace {

// Answers every request on 127.0.0.1 with one canned HTTP reply, or never answers when the reply
// is empty.
class CannedHttpServer {
public:
    // listen() without a port lets the system pick a free one, which url() reads back.
    explicit CannedHttpServer(QByteArray reply) : m_reply(std::move(reply))
    {
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] { accept(); });
        EXPECT_TRUE(m_server.listen(QHostAddress::LocalHost));
    }

    QUrl url() const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1/json").arg(m_server.serverPort()));
    }
    const QByteArray &requestLine() const { return m_requestLine; }

private:
    // The request may arrive over several readyRead signals, so its bytes accumulate in m_request
    // until the blank line that ends HTTP headers appears. Only then is the first line kept and
    // the reply written. With an empty reply the handler returns every time and the client is left
    // waiting.
    void accept()
    {
        QTcpSocket *socket = m_server.nextPendingConnection();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            m_request += socket->readAll();
            if (!m_request.contains("\r\n\r\n") || m_reply.isEmpty())
                return;
            m_requestLine = m_request.left(m_request.indexOf("\r\n"));
            // disconnectFromHost lets the written data go out before closing, so a client that
            // reads to the end of the stream finds where a body without Content-Length ends.
            socket->write(m_reply);
            socket->disconnectFromHost();
        });
    }

    QTcpServer m_server;
    QByteArray m_reply;
    QByteArray m_request;
    QByteArray m_requestLine;
};

// Content-Length always matches the body: a body of 12 bytes gives "Content-Length: 12".
QByteArray HttpReply(const QByteArray &status, const QByteArray &body)
{
    return "HTTP/1.1 " + status + "\r\nContent-Type: application/json\r\nContent-Length: " +
           QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

// A good answer padded to a megabyte.
QByteArray LongAnswer()
{
    // 1 << 20 is 1048576 bytes of padding, so the body is a little over a megabyte yet still holds
    // a valid ip key; both cases that use it expect empty text.
    return R"({"ip": "203.0.113.7", "padding": ")" + QByteArray(1 << 20, 'x') + "\"}";
}

// The silent-server test measures elapsed time against this value and allows 50 ms below it.
constexpr int ShortTimeoutMs = 300;

TEST(PublicAddress, ReadsTheIpKeyOfAGoodReplyOnly)
{
    const struct {
        const char *name;
        QByteArray reply;
        QString expected;
    } cases[] = {
        {"good", HttpReply("200 OK", R"({"ip": "203.0.113.7", "city": "Lyon"})"), "203.0.113.7"},
        {"compact layout", HttpReply("200 OK", R"({"city":"x","ip":"198.51.100.2"})"),
         "198.51.100.2"},
        {"no ip key", HttpReply("200 OK", R"({"city": "Lyon"})"), ""},
        {"ip not a text", HttpReply("200 OK", R"({"ip": 12})"), ""},
        {"not an object", HttpReply("200 OK", R"(["ip", "203.0.113.7"])"), ""},
        {"garbage", HttpReply("200 OK", "<html>\"ip\": \"203.0.113.7\"</html>"), ""},
        {"server error", HttpReply("500 Internal Server Error", R"({"ip": "203.0.113.7"})"), ""},
        {"not http", "hello\r\n\r\n", ""},
        {"IPv6", HttpReply("200 OK", R"({"ip": "2001:DB8:0::7"})"), "2001:db8::7"},
        {"ip not an address", HttpReply("200 OK", R"({"ip": "203.0.113.7', 'x"})"), ""},
        {"ip a host name", HttpReply("200 OK", R"({"ip": "example.com"})"), ""},
        {"longer than an answer ever is", HttpReply("200 OK", LongAnswer()), ""},
        {"longer, without a stated length",
         "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n" +
             LongAnswer(),
         ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CannedHttpServer server(c.reply);
        EXPECT_EQ(GetPublicAddress(server.url(), ShortTimeoutMs), c.expected);
        // Every case, even one whose result is empty, must have sent this exact GET for the url's
        // path.
        EXPECT_EQ(server.requestLine(), "GET /json HTTP/1.1");
    }
}

TEST(PublicAddress, GivesUpWhenTheServerNeverAnswers)
{
    CannedHttpServer silent({});
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(GetPublicAddress(silent.url(), ShortTimeoutMs), "");
    // The lower bound shows the call waited for the time limit instead of failing at once; the
    // upper bound catches a call that ignores it.
    EXPECT_GE(clock.elapsed(), ShortTimeoutMs - 50);
    EXPECT_LT(clock.elapsed(), 3000);
}

TEST(PublicAddress, GivesEmptyTextWhenNothingListens)
{
    // Listening and then closing gives a port that was free a moment ago and now has no listener,
    // so the connection is refused.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    const QUrl url(QStringLiteral("http://127.0.0.1:%1/json").arg(port));
    EXPECT_EQ(GetPublicAddress(url, ShortTimeoutMs), "");
}

}  // namespace
