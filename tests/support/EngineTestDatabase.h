#pragma once

// Needs quorvel_db.

#include "framework/db/Database.h"
#include "tests/support/PostgresTestServer.h"

#include <QTemporaryDir>

#include <memory>

namespace qv::test {

// An open, empty database for one test on either engine: SQLite in a temporary file, or a fresh
// database of the PostgreSQL test cluster. ready() is false, with the reason in error(), when the
// engine is not at hand.
class EngineTestDatabase {
public:
    explicit EngineTestDatabase(TEngine engine, const QString &connectionName = "qv_test_db")
    {
        if (engine == TEngine::SQLite) {
            m_database = std::make_unique<TDatabase>(connectionName);
            m_database->configureSQLite(m_folder.filePath(QStringLiteral("test.db")));
        } else {
            if (!PostgresTestServer::available()) {
                m_error = QStringLiteral("No PostgreSQL test server (QV_TEST_PG_DIR is not set).");
                return;
            }
            m_server = std::make_unique<PostgresTestDatabase>();
            if (!m_server->error().isEmpty()) {
                m_error = m_server->error();
                return;
            }
            m_database = std::make_unique<TDatabase>(connectionName);
            m_database->configurePostgreSQL(PostgresTestServer::host(), PostgresTestServer::port(),
                                            m_server->name(), PostgresTestServer::user());
        }
        m_database->open(m_error);
    }
    ~EngineTestDatabase()
    {
        // The connection goes before its database is dropped.
        m_database.reset();
    }
    EngineTestDatabase(const EngineTestDatabase &) = delete;
    EngineTestDatabase &operator=(const EngineTestDatabase &) = delete;

    bool ready() const { return m_database && m_database->isOpen(); }
    const QString &error() const { return m_error; }
    TDatabase &database() { return *m_database; }

private:
    QTemporaryDir m_folder;
    std::unique_ptr<PostgresTestDatabase> m_server;
    std::unique_ptr<TDatabase> m_database;
    QString m_error;
};

inline const char *EngineName(TEngine engine)
{
    return engine == TEngine::SQLite ? "SQLite" : "PostgreSQL";
}

}  // namespace qv::test
