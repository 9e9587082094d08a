#pragma once

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <vector>

namespace qv::test {

// A local SMTP server (tests/support/smtp-test-server.py) on loopback with STARTTLS and a
// self-signed certificate, for one test. Every mail it takes is written as JSON, parsed.
// Needs QV_SYSTEM_PYTHON (a python3 with aiosmtpd) and QV_SMTP_TEST_SERVER defined by the build.
class SmtpTestServer {
public:
    explicit SmtpTestServer(const QStringList &options = {})
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(
            QStringLiteral(QV_SYSTEM_PYTHON),
            QStringList{QStringLiteral(QV_SMTP_TEST_SERVER), m_folder.path()} + options);
        if (m_process.waitForStarted(10000) && m_process.waitForReadyRead(30000))
            m_port = m_process.readLine().trimmed().toInt();
    }
    ~SmtpTestServer()
    {
        m_process.kill();
        m_process.waitForFinished(10000);
    }

    int port() const { return m_port; }
    QString certificate() const { return m_folder.filePath(QStringLiteral("cert.pem")); }

    // The mails received so far, in order.
    std::vector<QJsonObject> mails() const
    {
        std::vector<QJsonObject> received;
        for (int n = 1;; ++n) {
            QFile file(m_folder.filePath(QStringLiteral("mail-%1.json").arg(n)));
            if (!file.open(QIODevice::ReadOnly))
                return received;
            received.push_back(QJsonDocument::fromJson(file.readAll()).object());
        }
    }

private:
    QTemporaryDir m_folder;
    QProcess m_process;
    int m_port = 0;
};

}  // namespace qv::test
