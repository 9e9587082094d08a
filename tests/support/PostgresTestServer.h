#pragma once

// Needs Qt Sql with its PostgreSQL driver: link a library that brings Qt6::Sql (quorvel_db).

#include <QAtomicInt>
#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>

namespace qv::test {

// The throw-away cluster that tests/support/postgres-test-server.sh starts for the tests
// registered with FIXTURES postgres; its folder comes in QV_TEST_PG_DIR.
class PostgresTestServer {
public:
    // False when the tests run without the cluster, e.g. an executable started by hand.
    static bool available() { return !folder().isEmpty(); }

    static QString host() { return QStringLiteral("127.0.0.1"); }
    static int port() { return readFile(QStringLiteral("port")).toInt(); }
    // The cluster's superuser: whoever ran initdb.
    static QString user() { return readFile(QStringLiteral("user")); }

    // Runs statements in the maintenance database "postgres", as psql -c would. Empty on success,
    // else the server's message.
    static QString execute(const QStringList &statements)
    {
        const QString connectionName = QStringLiteral("qv_test_pg_maintenance");
        QString error;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
            db.setHostName(host());
            db.setPort(port());
            db.setUserName(user());
            db.setDatabaseName(QStringLiteral("postgres"));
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

private:
    static QString folder() { return qEnvironmentVariable("QV_TEST_PG_DIR"); }

    static QString readFile(const QString &name)
    {
        QFile file(folder() + u'/' + name);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed()
                                              : QString();
    }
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
