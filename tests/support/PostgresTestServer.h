#pragma once

// Needs Qt Sql with its PostgreSQL driver: link a library that brings Qt6::Sql (quorvel_db).

#include <QAtomicInt>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>

#include <utility>

namespace qv::test {

// A PostgreSQL cluster started by tests/support/postgres-test-server.sh in a folder, which holds
// its port and user.
class PostgresCluster {
public:
    explicit PostgresCluster(QString folder) : m_folder(std::move(folder)) {}

    QString host() const { return QStringLiteral("127.0.0.1"); }
    int port() const { return readFile(QStringLiteral("port")).toInt(); }
    // The cluster's superuser: whoever ran initdb.
    QString user() const { return readFile(QStringLiteral("user")); }
    // host:port, as the program takes a server address.
    QString address() const { return host() + QStringLiteral(":%1").arg(port()); }
    // The certificate a cluster started with TLS serves, which its clients trust as their root.
    QString rootCertificate() const { return m_folder + QStringLiteral("/root.crt"); }

    // Runs statements in a database of the cluster ("postgres" unless named), as psql -c would.
    // Empty on success, else the server's message.
    QString execute(const QStringList &statements,
                    const QString &database = QStringLiteral("postgres")) const
    {
        const QString connectionName = QStringLiteral("qv_test_pg_maintenance_%1").arg(port());
        QString error;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
            db.setHostName(host());
            db.setPort(port());
            db.setUserName(user());
            db.setDatabaseName(database);
            if (!db.open()) {
                error = db.lastError().text();
            } else {
                QSqlQuery query(db);
                for (const QString &statement : statements) {
                    if (!query.exec(statement)) {
                        error = statement + QStringLiteral(": ") + query.lastError().text();
                        break;
                    }
                }
                db.close();
            }
        }
        QSqlDatabase::removeDatabase(connectionName);
        return error;
    }

protected:
    QString m_folder;

private:
    QString readFile(const QString &name) const
    {
        QFile file(m_folder + u'/' + name);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed()
                                              : QString();
    }
};

// The throw-away cluster that tests/support/postgres-test-server.sh starts for the tests
// registered with FIXTURES postgres; its folder comes in QV_TEST_PG_DIR.
class PostgresTestServer {
public:
    // False when the tests run without the cluster, e.g. an executable started by hand.
    static bool available() { return !folder().isEmpty(); }

    static QString host() { return cluster().host(); }
    static int port() { return cluster().port(); }
    static QString user() { return cluster().user(); }
    static QString execute(const QStringList &statements) { return cluster().execute(statements); }

    static QString folder() { return qEnvironmentVariable("QV_TEST_PG_DIR"); }

private:
    static PostgresCluster cluster() { return PostgresCluster(folder()); }
};

// A cluster of one test's own, for what the shared one must not go through: a server stopped and
// started again under a running program, or the one database that every instance of the program
// looks for. It lies beside the shared one, where the server's account can reach it.
class PrivatePostgresServer : public PostgresCluster {
public:
    // Tls: the server also offers TLS, with a certificate for 127.0.0.1 (rootCertificate()).
    enum class TTransport { Plain, Tls };

    explicit PrivatePostgresServer(QString script, TTransport transport = TTransport::Plain)
        : PostgresCluster(PostgresTestServer::folder() +
                          QStringLiteral("-private-%1-%2")
                              .arg(QCoreApplication::applicationPid())
                              .arg(nextNumber().fetchAndAddRelaxed(1))),
          m_script(std::move(script))
    {
        m_started =
            PostgresTestServer::available() &&
            run(QStringLiteral("start"),
                transport == TTransport::Tls ? QStringList{QStringLiteral("tls")} : QStringList());
    }
    ~PrivatePostgresServer()
    {
        if (m_started)
            run(QStringLiteral("stop"));
    }
    PrivatePostgresServer(const PrivatePostgresServer &) = delete;
    PrivatePostgresServer &operator=(const PrivatePostgresServer &) = delete;

    bool started() const { return m_started; }
    // Stops the server, as a shutdown of the machine it runs on does; its data stays.
    bool halt() { return run(QStringLiteral("halt")); }
    // Starts it again on the same port.
    bool resume() { return run(QStringLiteral("resume")); }

private:
    static QAtomicInt &nextNumber()
    {
        static QAtomicInt number;
        return number;
    }

    bool run(const QString &command, const QStringList &options = {})
    {
        return QProcess::execute(m_script, QStringList{command, m_folder} + options) == 0;
    }

    QString m_script;
    bool m_started = false;
};

// A database of its own for one test, created empty and dropped afterwards, so tests may run in
// parallel against the one cluster.
class PostgresTestDatabase {
public:
    PostgresTestDatabase()
        : m_name(QStringLiteral("qvtest_%1_%2")
                     .arg(QCoreApplication::applicationPid())
                     .arg(nextNumber().fetchAndAddRelaxed(1)))
    {
        m_error = PostgresTestServer::execute({QStringLiteral("CREATE DATABASE %1").arg(m_name)});
    }
    ~PostgresTestDatabase()
    {
        if (m_error.isEmpty())
            PostgresTestServer::execute(
                {QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_name)});
    }
    PostgresTestDatabase(const PostgresTestDatabase &) = delete;
    PostgresTestDatabase &operator=(const PostgresTestDatabase &) = delete;

    const QString &name() const { return m_name; }
    // Why the database could not be created; empty when it stands.
    const QString &error() const { return m_error; }

private:
    static QAtomicInt &nextNumber()
    {
        static QAtomicInt number;
        return number;
    }

    QString m_name;
    QString m_error;
};

}  // namespace qv::test
