/*
 * Tests online translation against a fake HTTP service running on a loopback port in this thread.
 * TranslationServer parses the request line of each connection, records the target URL, and then
 * either answers with the status and body the test has set or, when silent, never answers. The
 * OnlineTranslation fixture points AppSystemSettings.TranslationServer at that server before each
 * test. The tests cover how query parameters are encoded, which answers count as translations,
 * failures from missing, refusing or silent hosts, the choice of scheme, and the form commands
 * that replace the focused selection.
 */
#include "tests/widgets/WindowTest.h"

#include "framework/widgets/language/OnlineTranslation.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrlQuery>

namespace qv::test {

namespace {

// A translation service on a loopback port of this thread: it records each request's address and
// answers with the status and body set, or, when silent, takes the connection and never answers.
class TranslationServer {
public:
    TranslationServer()
    {
        // The port defaults to 0, so the system picks a free one, which serverPort() reports; if
        // listening fails, an exception stops the fixture from being built.
        if (!server.listen(QHostAddress::LocalHost))
            throw std::runtime_error("no loopback port");
        // Several connections can queue up before the signal is handled, so the loop drains all of
        // them.
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket *socket = server.nextPendingConnection()) serve(socket);
        });
    }

    // The address has no scheme, which matches the form the TranslationServer setting takes.
    QString host() const { return QStringLiteral("127.0.0.1:%1").arg(server.serverPort()); }

    // These fields are public so a test can change the answer between calls; requests keeps the
    // URL of each request, in order of arrival.
    QByteArray status = "200 OK";
    QByteArray body = "<string>Bonjour</string>";
    bool silent = false;
    QList<QUrl> requests;

private:
    void serve(QTcpSocket *socket)
    {
        // The socket deletes itself once either side closes the connection.
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            // A request can arrive in several chunks, so bytes are collected per socket until the
            // blank line that ends the headers shows up; any body is ignored.
            QByteArray &received = pending[socket];
            received += socket->readAll();
            if (!received.contains("\r\n\r\n"))
                return;
            // A line such as "GET /x?text=a HTTP/1.1" splits on spaces, and element 1 is the
            // target; value() gives an empty array when that element is missing.
            const QList<QByteArray> requestLine =
                received.left(received.indexOf("\r\n")).split(' ');
            // fromEncoded keeps the percent-encoding as it was sent, so the tests decode the query
            // themselves.
            requests << QUrl::fromEncoded(requestLine.value(1));
            pending.remove(socket);
            // A silent server still records the request but writes nothing, leaving the client to
            // wait until its time-out.
            if (silent)
                return;
            // Content-Length counts the body's bytes. Connection: close, followed by
            // disconnectFromHost, ends the exchange once the reply has been written.
            socket->write("HTTP/1.1 " + status + "\r\nContent-Type: text/xml; charset=utf-8\r\n" +
                          "Content-Length: " + QByteArray::number(body.size()) +
                          "\r\nConnection: close\r\n\r\n" + body);
            socket->disconnectFromHost();
        });
    }

    QTcpServer server;
    QHash<QTcpSocket *, QByteArray> pending;
};

class OnlineTranslation : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // Each test gets its own server, since the fixture member is constructed before SetUp
        // runs.
        AppSystemSettings.TranslationServer = service.host();
    }

    TranslationServer service;
};

TEST_F(OnlineTranslation, EveryTextReachesTheServiceIntact)
{
    // These texts contain &, =, %, #, ?, accents and outer blanks; "x&to=De&from=It" would add or
    // override parameters if it were not encoded.
    const QString texts[] = {
        "a & b", "Crème brûlée à l'érable", "1+1=2; 50% #1?", "x&to=De&from=It", "  blanks  ",
    };
    for (const QString &text : texts) {
        SCOPED_TRACE(text.toStdString());
        const TTranslation translation = TranslateText(text, "En", "Fr");
        EXPECT_EQ(translation.text, "Bonjour");
        ASSERT_FALSE(service.requests.isEmpty());
        // takeLast removes the request, so each pass only checks its own.
        const QUrlQuery query(service.requests.takeLast());
        EXPECT_EQ(query.queryItemValue("text", QUrl::FullyDecoded), text);
        EXPECT_EQ(query.queryItemValue("from"), "En");
        EXPECT_EQ(query.queryItemValue("to"), "Fr");
        // The query holds exactly four items; a text that leaked an unencoded & into the query
        // would raise that count.
        EXPECT_EQ(query.queryItems().size(), 4) << "no parameter comes from the text";
    }
}

// Only a 2xx answer that is well-formed XML is a translation; its text content is the result.
TEST_F(OnlineTranslation, AnswersThatAreNoTranslationFail)
{
    struct Case {
        QByteArray status;
        QByteArray body;
        std::optional<QString> text;
    };
    // The namespaced element with an inner <b> must give its whole text content, "Le chat noir",
    // and the entity must decode to &. The 500 and 404 answers fail even though they carry markup,
    // and an empty or unclosed body fails as well.
    const Case cases[] = {
        {"200 OK", "<string xmlns=\"urn:t\">Le <b>chat</b> noir</string>", "Le chat noir"},
        {"200 OK", "<string>Déjà vu &amp; plus</string>", "Déjà vu & plus"},
        {"500 Internal Server Error", "<html><body>Server Error</body></html>", std::nullopt},
        {"404 Not Found", "<string>Not Found</string>", std::nullopt},
        {"200 OK", "", std::nullopt},
        {"200 OK", "<string>unclosed", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.status.toStdString() + " " + c.body.toStdString());
        service.status = c.status;
        service.body = c.body;
        const TTranslation translation = TranslateText("Hello", "En", "Fr");
        EXPECT_EQ(translation.text, c.text);
        // A failure message is present exactly when no text came back.
        EXPECT_EQ(translation.failure.isEmpty(), c.text.has_value());
    }
}

// No server set, one that refuses the connection and one that never answers: each ends in a
// failure the user is told of, the silent one at its time-out.
TEST_F(OnlineTranslation, AMissingOrSilentServiceEndsInAFailure)
{
    // The server only borrows a free port and then closes, so connecting to that port is refused.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const QString closedHost = QStringLiteral("127.0.0.1:%1").arg(closed.serverPort());
    closed.close();
    service.silent = true;
    for (const QString &host : {QString(), closedHost, service.host()}) {
        SCOPED_TRACE(host.toStdString());
        AppSystemSettings.TranslationServer = host;
        QElapsedTimer elapsed;
        elapsed.start();
        // The fourth argument is the time-out that the silent server runs into; the 10000 ms bound
        // checks that each case gives up well before that.
        const TTranslation translation = TranslateText("Hello", "En", "Fr", 300);
        EXPECT_FALSE(translation.text);
        EXPECT_FALSE(translation.failure.isEmpty());
        EXPECT_LT(elapsed.elapsed(), 10000);
    }
    // The empty host and the refused port never reach the fake service, so only one request is
    // recorded.
    EXPECT_EQ(service.requests.size(), 1) << "only the silent server was asked";
}

TEST_F(OnlineTranslation, AddressesUseHttpsButForLoopback)
{
    EXPECT_TRUE(TranslationRequestAddress("translate.example.com", "a", "En", "Fr")
                    .startsWith("https://translate.example.com/"));
    // Every loopback form, including a bracketed IPv6 address with a port, keeps plain http with
    // the host unchanged.
    for (const QString host : {"127.0.0.1:8080", "localhost", "[::1]:99"})
        EXPECT_TRUE(TranslationRequestAddress(host, "a", "En", "Fr").startsWith("http://" + host))
            << host.toStdString();
}

// The window's commands put the translation in place of the selection of the focused editor; a
// failure leaves the editor as it was and is shown.
TEST_F(OnlineTranslation, TheFocusedSelectionIsReplacedOnlyByATranslation)
{
    TSampleForm *form = newForm();
    activate(form);
    form->ui.edName->setText("Hello");
    form->ui.edName->setFocus();
    // The whole line is selected, so the whole of "Hello" is sent and replaced.
    form->ui.edName->selectAll();
    service.body = "<string>Bonjour</string>";
    form->frenchTranslation();
    EXPECT_EQ(form->ui.edName->text(), "Bonjour");
    EXPECT_TRUE(boxes.boxes.empty());

    form->ui.memNotes->setPlainText("Le chat est noir");
    form->ui.memNotes->setFocus();
    QTextCursor cursor = form->ui.memNotes->textCursor();
    // In "Le chat est noir", positions 3 to 7 select "chat", so only that word is sent and then
    // replaced by "cat".
    cursor.setPosition(3);
    cursor.setPosition(7, QTextCursor::KeepAnchor);
    form->ui.memNotes->setTextCursor(cursor);
    service.body = "<string>cat</string>";
    form->englishTranslation();
    EXPECT_EQ(form->ui.memNotes->toPlainText(), "Le cat est noir");
    // Two requests in all: one for the line edit and one for the notes.
    ASSERT_EQ(service.requests.size(), 2);
    const QUrlQuery query(service.requests.last());
    EXPECT_EQ(query.queryItemValue("text"), "chat");
    EXPECT_EQ(query.queryItemValue("from"), "Fr");
    EXPECT_EQ(query.queryItemValue("to"), "En");

    // A 503 answer with an HTML body is not a translation, so the line edit keeps "Bonjour" and a
    // single Error box appears.
    service.status = "503 Service Unavailable";
    service.body = "<html><body>Try later</body></html>";
    form->ui.edName->setFocus();
    form->ui.edName->selectAll();
    form->frenchTranslation();
    EXPECT_EQ(form->ui.edName->text(), "Bonjour");
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].type, TMsgDlgType::Error);
}

}  // namespace

}  // namespace qv::test
