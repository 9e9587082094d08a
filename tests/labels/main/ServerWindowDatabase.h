#pragma once

#include "framework/core/SystemSettings.h"
#include "tests/support/EngineTestDatabase.h"

#include <memory>

namespace qv::test {

// A database of its own on the test cluster for the main window, which reaches it as a
// workstation of a multi-user shop reaches its server: by the server's address and the database's
// name as the alias.
class ServerWindowDatabase {
public:
    ServerWindowDatabase() = default;
    ~ServerWindowDatabase()
    {
        if (m_database)
            qunsetenv("PGUSER");
    }
    ServerWindowDatabase(const ServerWindowDatabase &) = delete;
    ServerWindowDatabase &operator=(const ServerWindowDatabase &) = delete;

    // Creates the database; false with the reason in error().
    bool ready()
    {
        if (!m_database)
            m_database = std::make_unique<PostgresTestDatabase>();
        return m_database->error().isEmpty();
    }
    QString error() const { return m_database ? m_database->error() : QString(); }

    // Sets the program up for the server; the alias to connect with.
    QString use() const
    {
        AppSystemSettings.SingleUser = false;
        AppSystemSettings.ServerName =
            PostgresTestServer::host() + QStringLiteral(":%1").arg(PostgresTestServer::port());
        qputenv("PGUSER", PostgresTestServer::user().toUtf8());
        return m_database->name();
    }
    const QString &name() const { return m_database->name(); }

private:
    std::unique_ptr<PostgresTestDatabase> m_database;
};

}  // namespace qv::test
