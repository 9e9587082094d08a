#pragma once

#include <cups/cups.h>

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>

namespace qv::test {

// The test scheduler of tests/support/cups-test-server.sh, found through QV_TEST_CUPS_DIR.
class CupsTestServer {
public:
    static QString folder() { return qEnvironmentVariable("QV_TEST_CUPS_DIR"); }
    // False when the tests run without the scheduler, e.g. an executable started by hand; they
    // skip with this reason.
    static bool available() { return !folder().isEmpty(); }
    static constexpr const char *missing = "No CUPS test scheduler (QV_TEST_CUPS_DIR is not set).";

    // Points this process's CUPS client, and so the printer list, at the test scheduler.
    static void use()
    {
        const QByteArray address = readFile("server");
        qputenv("CUPS_SERVER", address);
        cupsSetServer(address.constData());
    }

    // The TCP port that the queue ("raw" or "pdf") passes its jobs to.
    static quint16 queuePort(const QString &queue)
    {
        return quint16(readFile(queue + "-port").toUInt());
    }

private:
    static QByteArray readFile(const QString &name)
    {
        QFile file(folder() + '/' + name);
        return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray();
    }
};

// Plays the printer behind a test queue: takes every connection the queue opens (one per copy
// or one for all) and keeps what arrives.
class QueueListener {
public:
    explicit QueueListener(const QString &queue)
    {
        m_listening = m_server.listen(QHostAddress::LocalHost, CupsTestServer::queuePort(queue));
    }

    bool listening() const { return m_listening; }

    // Everything the queue sends, up to the first pause of `quietMs` after the first connection;
    // empty when no connection comes within `firstMs`.
    QByteArray receive(int firstMs = 20000, int quietMs = 1500)
    {
        QByteArray received;
        int wait = firstMs;
        while (m_server.waitForNewConnection(wait)) {
            std::unique_ptr<QTcpSocket> socket(m_server.nextPendingConnection());
            while (socket->state() == QAbstractSocket::ConnectedState &&
                   socket->waitForReadyRead(10000))
                received += socket->readAll();
            received += socket->readAll();
            wait = quietMs;
        }
        return received;
    }

private:
    QTcpServer m_server;
    bool m_listening = false;
};

}  // namespace qv::test
