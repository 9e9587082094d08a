#pragma once

// The update tests' file servers: update-test-server.py on a free loopback port, plain or TLS,
// stopped with the object. A self-signed certificate for 127.0.0.1 is made once and trusted by
// this process only.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <stdexcept>

namespace qv::test {

struct TlsFiles {
    QString certificate;
    QString key;
};

// Made once per test program; the certificate is added to the default trust of this process.
inline const TlsFiles &TrustedTestCertificate()
{
    static QTemporaryDir dir;
    static const TlsFiles files = [] {
        TlsFiles f{dir.filePath("cert.pem"), dir.filePath("key.pem")};
        QProcess openssl;
        openssl.start("openssl",
                      {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                       "-nodes", "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
                       "subjectAltName=IP:127.0.0.1", "-keyout", f.key, "-out", f.certificate});
        if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0)
            throw std::runtime_error("openssl req failed");
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        config.addCaCertificates(QSslCertificate::fromPath(f.certificate));
        QSslConfiguration::setDefaultConfiguration(config);
        return f;
    }();
    return files;
}

class UpdateTestServer {
public:
    enum class Transport { Plain, Tls };

    // The server ends after `lifetimeSeconds` at the latest, should the test not stop it.
    explicit UpdateTestServer(const QString &root, Transport transport = Transport::Plain,
                              qint64 cutAfter = -1, int lifetimeSeconds = 120)
    {
        QStringList args{QStringLiteral(QV_UPDATE_SERVER_SCRIPT), "--root", root, "--lifetime",
                         QString::number(lifetimeSeconds)};
        if (transport == Transport::Tls) {
            const TlsFiles &tls = TrustedTestCertificate();
            args << "--tls" << tls.certificate << tls.key;
        }
        if (cutAfter >= 0)
            args << "--cut-after" << QString::number(cutAfter);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start("python3", args);
        if (!m_process.waitForStarted(10000) || !m_process.waitForReadyRead(10000))
            throw std::runtime_error("test server did not start");
        m_port = m_process.readLine().trimmed().toInt();
        if (m_port <= 0)
            throw std::runtime_error("test server gave no port");
    }
    ~UpdateTestServer() { stop(); }
    UpdateTestServer(const UpdateTestServer &) = delete;
    UpdateTestServer &operator=(const UpdateTestServer &) = delete;

    // "127.0.0.1:port"
    QString host() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }

    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.kill();
        m_process.waitForFinished(5000);
    }

private:
    QProcess m_process;
    int m_port = 0;
};

}  // namespace qv::test
