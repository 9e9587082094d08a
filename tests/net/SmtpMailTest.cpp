#include <gtest/gtest.h>

#include "framework/net/SmtpMail.h"
#include "tests/support/SmtpTestServer.h"

#include <QDateTime>
#include <QFile>
#include <QHostAddress>
#include <QJsonArray>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>

using namespace qv;
using namespace std::chrono_literals;

namespace {

class SmtpMail : public ::testing::Test {
protected:
    // authorityFile is set to the server's certificate so the connection can be verified; tests
    // that want a trust failure replace it.
    TSmtpAccount accountFor(const test::SmtpTestServer &server) const
    {
        TSmtpAccount account;
        account.server = QStringLiteral("127.0.0.1");
        account.port = server.port();
        account.sender = QStringLiteral("shop@example.com");
        account.authorityFile = server.certificate();
        return account;
    }

    // The name is always Labels.pdf, which the first test expects back as the attachment's
    // filename. The path is returned even when writing failed, since EXPECT_TRUE records the
    // failure without stopping the test.
    QString writeAttachment(const QByteArray &bytes) const
    {
        const QString path = folder.filePath(QStringLiteral("Labels.pdf"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        return path;
    }

    static TMailMessage messageTo(const QString &address)
    {
        TMailMessage message;
        message.to = QStringList{address};
        message.subject = QStringLiteral("Labels");
        message.bodyLines = QStringList{QStringLiteral("Hello")};
        return message;
    }

    // QTemporaryDir removes the folder and everything written there when the fixture is destroyed.
    QTemporaryDir folder;
};

TEST_F(SmtpMail, RecipientsSubjectBodyAndAttachmentArriveOverTlsAfterLogin)
{
    // The password for the server's --auth option holds a non-ASCII é, so the credentials must
    // keep their encoding through the login.
    const test::SmtpTestServer server({QStringLiteral("--auth"), QStringLiteral("shop:sécret")});
    ASSERT_GT(server.port(), 0);
    TSmtpAccount account = accountFor(server);
    account.user = QStringLiteral("shop");
    account.password = QStringLiteral("sécret");
    // 5000 bytes of 0xE9 are not valid UTF-8, so the final comparison shows the attachment arrives
    // byte for byte instead of being treated as text.
    const QByteArray pdf = QByteArray("%PDF-1.4\n") + QByteArray(5000, '\xe9') + "\n%%EOF\n";
    TMailMessage message;
    // Leading spaces, mixed ; and , separators and a trailing comma; the To header checked below
    // shows exactly two addresses come out of this.
    message.to = SplitMailAddresses(QStringLiteral(" anne@example.com; bob@example.org ,"));
    message.cc = QStringList{QStringLiteral("carl@example.net")};
    // A line break in the subject must not start a header of its own.
    message.subject = QStringLiteral("Liste des étiquettes\r\nBcc: eve@example.com");
    message.bodyLines = QStringList{QStringLiteral("Attaché trouver Rapport.pdf"), QString(),
                                    QStringLiteral("Une ligne.")};
    message.attachments = QStringList{writeAttachment(pdf)};

    const TSmtpResult result = SendSmtpMail(account, message, 30s);
    ASSERT_TRUE(result.sent()) << result.curlCode << " " << result.replyCode;

    const std::vector<QJsonObject> mails = server.mails();
    ASSERT_EQ(mails.size(), 1u);
    const QJsonObject &mail = mails[0];
    EXPECT_EQ(mail["login"].toString(), "shop");
    EXPECT_EQ(mail["mail_from"].toString(), "shop@example.com");
    // The envelope holds the To and Cc recipients together, three in all; the Bcc text in the
    // subject must not add a fourth.
    EXPECT_EQ(mail["rcpt_tos"].toArray(),
              QJsonArray({"anne@example.com", "bob@example.org", "carl@example.net"}));
    EXPECT_EQ(mail["to"].toString(), "anne@example.com, bob@example.org");
    EXPECT_EQ(mail["cc"].toString(), "carl@example.net");
    // The CR LF in the subject arrives as two spaces, so the Bcc text stays inside the subject.
    EXPECT_EQ(mail["subject"].toString(), "Liste des étiquettes  Bcc: eve@example.com");
    EXPECT_EQ(mail["rcpt_tos"].toArray().size(), 3) << "no recipient smuggled in";
    EXPECT_FALSE(mail["date"].toString().isEmpty());
    // trimmed() drops the line end that closes the body; the empty second line stays as a blank
    // line between two CR LF pairs.
    EXPECT_EQ(mail["body"].toString().trimmed(), "Attaché trouver Rapport.pdf\r\n\r\nUne ligne.");
    const QJsonArray attachments = mail["attachments"].toArray();
    ASSERT_EQ(attachments.size(), 1);
    EXPECT_EQ(attachments[0]["filename"].toString(), "Labels.pdf");
    EXPECT_EQ(attachments[0]["type"].toString(), "application/pdf");
    // The server saves each attachment to a file and reports its path; the bytes there are
    // compared with the ones sent.
    QFile received(attachments[0]["path"].toString());
    ASSERT_TRUE(received.open(QIODevice::ReadOnly));
    EXPECT_EQ(received.readAll(), pdf);
}

TEST_F(SmtpMail, LongSubjectsOutsideAsciiArriveWhole)
{
    const test::SmtpTestServer server;
    ASSERT_GT(server.port(), 0);
    // At 40 é characters, or with emoji outside the Basic Multilingual Plane, these subjects are
    // too long for one RFC 2047 encoded word. A split inside a character or a surrogate pair would
    // show up as a changed subject.
    const QString subjects[] = {
        QStringLiteral("Étiquettes ") + QString(40, u'é') + QStringLiteral(" fin"),
        QString(30, u'x') + QStringLiteral("🏷️ prix réduits 🏷️") + QString(30, u'ü'),
    };
    for (const QString &subject : subjects) {
        TMailMessage message = messageTo(QStringLiteral("anne@example.com"));
        message.subject = subject;
        ASSERT_TRUE(SendSmtpMail(accountFor(server), message, 30s).sent());
        // mails() lists every mail received so far, so back() is the one just sent.
        EXPECT_EQ(server.mails().back()["subject"].toString(), subject);
    }
}

// Each attachment keeps its name, in any script and however long, for readers of RFC 2231 and
// for those that read only RFC 2047 words; and each mail carries its own Message-ID and a Date.
TEST_F(SmtpMail, AttachmentsKeepTheirNamesAndEachMailHasItsIdentity)
{
    const test::SmtpTestServer server;
    ASSERT_GT(server.port(), 0);
    // Accented Latin, a long Cyrillic and emoji name, and double quotes that a quoted filename
    // parameter has to escape.
    const QStringList names = {
        QStringLiteral("Liste des étiquettes.pdf"),
        QStringLiteral("Ценник ") + QString(30, u'é') + QStringLiteral(" 🏷 (Noël).pdf"),
        QStringLiteral("Labels \"2026\".pdf"),
    };
    TMailMessage message = messageTo(QStringLiteral("anne@example.com"));
    for (const QString &name : names) {
        QFile file(folder.filePath(name));
        // write returns the byte count, and 9 is the length of "%PDF-1.4\n".
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("%PDF-1.4\n") == 9);
        message.attachments << file.fileName();
    }
    ASSERT_TRUE(SendSmtpMail(accountFor(server), message, 30s).sent());
    ASSERT_TRUE(
        SendSmtpMail(accountFor(server), messageTo(QStringLiteral("bob@example.org")), 30s).sent());

    const std::vector<QJsonObject> mails = server.mails();
    ASSERT_EQ(mails.size(), 2u);
    const QJsonArray attachments = mails[0]["attachments"].toArray();
    ASSERT_EQ(attachments.size(), names.size());
    for (qsizetype i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i].toStdString());
        EXPECT_EQ(attachments[i]["filename"].toString(), names[i]);
        EXPECT_EQ(attachments[i]["plain_filename"].toString(), names[i]);
    }
    // A local part without angle brackets, @ or whitespace, then the sender's domain, example.com,
    // all inside angle brackets.
    const QRegularExpression messageId(QStringLiteral("^<[^<>@\\s]+@example\\.com>$"));
    for (const QJsonObject &mail : mails) {
        EXPECT_TRUE(messageId.match(mail["message_id"].toString()).hasMatch())
            << mail["message_id"].toString().toStdString();
        EXPECT_TRUE(QDateTime::fromString(mail["date"].toString(), Qt::RFC2822Date).isValid())
            << mail["date"].toString().toStdString();
    }
    // Two sends must not reuse one Message-ID.
    EXPECT_NE(mails[0]["message_id"], mails[1]["message_id"]);
}

TEST_F(SmtpMail, AServerThatRefusesOrCannotBeTrustedSendsNothingAndSaysWhy)
{
    const test::SmtpTestServer refusing({QStringLiteral("--refuse")});
    const test::SmtpTestServer withLogin({QStringLiteral("--auth"), QStringLiteral("shop:right")});
    ASSERT_GT(refusing.port(), 0);
    ASSERT_GT(withLogin.port(), 0);
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const int closedPort = closed.serverPort();
    closed.close();

    struct Case {
        const char *what;
        TSmtpAccount account;
        TSmtpFailure failure;
        long replyCode;
    };
    TSmtpAccount wrongPassword = accountFor(withLogin);
    wrongPassword.user = QStringLiteral("shop");
    wrongPassword.password = QStringLiteral("wrong");
    TSmtpAccount untrusted = accountFor(refusing);
    // none.pem is never written, so the server's certificate cannot be verified against it.
    untrusted.authorityFile = folder.filePath(QStringLiteral("none.pem"));
    // The refusing server's account is reused with only the port changed, to the one closed above.
    TSmtpAccount nobodyListens = accountFor(refusing);
    nobodyListens.port = closedPort;
    const Case cases[] = {
        {"every recipient refused", accountFor(refusing), TSmtpFailure::Refused, 550},
        {"a wrong password", wrongPassword, TSmtpFailure::LoginDenied, 535},
        {"a certificate nobody vouches for", untrusted, TSmtpFailure::NotSecure, 0},
        {"no server on the port", nobodyListens, TSmtpFailure::CannotConnect, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const TSmtpResult result =
            SendSmtpMail(c.account, messageTo(QStringLiteral("anne@example.com")), 30s);
        EXPECT_EQ(result.failure, c.failure) << result.curlCode;
        // A replyCode of 0 in a case means no SMTP reply code is checked, because those failures
        // come from trust or connection and not from a server reply.
        if (c.replyCode != 0) {
            EXPECT_EQ(result.replyCode, c.replyCode);
        }
        // Every failure in this table comes from the transfer itself, so curlCode is non-zero,
        // unlike the failures before connecting in the last test.
        EXPECT_NE(result.curlCode, 0);
        EXPECT_FALSE(SmtpFailureText(result).isEmpty());
    }
    EXPECT_TRUE(refusing.mails().empty());
    EXPECT_TRUE(withLogin.mails().empty());
}

TEST_F(SmtpMail, AServerThatNeverAnswersEndsInTheTimeOut)
{
    QTcpServer silent;  // takes connections into its backlog and never says a word
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    TSmtpAccount account;
    account.server = QStringLiteral("127.0.0.1");
    account.port = silent.serverPort();
    account.sender = QStringLiteral("shop@example.com");
    // The server accepts the connection but never sends a greeting, so the send can only end when
    // the 2 s limit runs out. That ending must be reported as TimedOut and not as CannotConnect.
    const TSmtpResult result =
        SendSmtpMail(account, messageTo(QStringLiteral("anne@example.com")), 2s);
    EXPECT_EQ(result.failure, TSmtpFailure::TimedOut);
}

TEST_F(SmtpMail, WhatCannotBeSentIsRefusedBeforeAnyConnection)
{
    // Port 9 on loopback: were anything sent, the failure would be a connection failure.
    TSmtpAccount account;
    account.server = QStringLiteral("127.0.0.1");
    account.port = 9;
    account.sender = QStringLiteral("shop@example.com");
    struct Case {
        const char *what;
        std::function<void(TSmtpAccount &, TMailMessage &)> change;
        TSmtpFailure failure;
    };
    // Each case changes one thing in a copy of the account or the message, and the rest stays
    // valid, so only that change can cause the failure.
    const Case cases[] = {
        {"no server", [](TSmtpAccount &a, TMailMessage &) { a.server = QStringLiteral(" "); },
         TSmtpFailure::NoServer},
        {"no sender", [](TSmtpAccount &a, TMailMessage &) { a.sender.clear(); },
         TSmtpFailure::NoSender},
        {"no recipient", [](TSmtpAccount &, TMailMessage &m) { m.to.clear(); },
         TSmtpFailure::NoRecipient},
        {"a header smuggled in an address",
         [](TSmtpAccount &, TMailMessage &m) {
             // A CR LF inside an address is refused as BadAddress instead of becoming spaces the
             // way it does in the subject.
             m.cc = QStringList{QStringLiteral("a@example.com\r\nBcc: eve@example.com")};
         },
         TSmtpFailure::BadAddress},
        {"no address at all",
         [](TSmtpAccount &, TMailMessage &m) { m.to = QStringList{QStringLiteral("anne")}; },
         TSmtpFailure::BadAddress},
        {"a missing attachment",
         [this](TSmtpAccount &, TMailMessage &m) {
             m.attachments = QStringList{folder.filePath(QStringLiteral("gone.pdf"))};
         },
         TSmtpFailure::UnreadableAttachment},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TSmtpAccount changed = account;
        TMailMessage message = messageTo(QStringLiteral("anne@example.com"));
        c.change(changed, message);
        const TSmtpResult result = SendSmtpMail(changed, message, 5s);
        EXPECT_EQ(result.failure, c.failure);
        // curlCode 0 shows that the check failed before any transfer started.
        EXPECT_EQ(result.curlCode, 0);
        EXPECT_FALSE(SmtpFailureText(result).isEmpty());
    }
}

}  // namespace
