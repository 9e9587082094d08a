/*
 * Counts the SQL statements a database connection sends between construction and each call to
 * count(). The constructor picks the engine from the Qt driver's native handle. On SQLite it
 * registers a callback that increments a counter. Otherwise it points libpq's protocol trace at a
 * temporary file, which count() rereads and scans each time. The destructor detaches whichever
 * hook was installed.
 */
#pragma once

#include "framework/db/Database.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>

#include <cstdio>
#include <cstring>

namespace qv::test {

// Counts the statements a connection sends while it lives: SQLite's statement trace, or the
// Query and Parse messages of libpq's protocol trace.
class StatementCounter {
public:
    explicit StatementCounter(TDatabase &database)
    {
        const QVariant handle = database.connection().driver()->handle();
        // Qt's SQLite driver exposes its handle as a QVariant of type "sqlite3*"; any other handle
        // is read as a libpq connection.
        if (qstrcmp(handle.typeName(), "sqlite3*") == 0) {
            m_sqlite = *static_cast<sqlite3 *const *>(handle.constData());
            sqlite3_trace_v2(m_sqlite, SQLITE_TRACE_STMT, &StatementCounter::traced, this);
        } else {
            m_postgres = *static_cast<PGconn *const *>(handle.constData());
            // The temporary file is deleted when it is closed; if it or the connection is null, no
            // trace is set and count() returns -1.
            m_trace = std::tmpfile();
            if (m_postgres && m_trace) {
                PQtrace(m_postgres, m_trace);
                // Without timestamps each trace line begins with its direction, which the scan in
                // count() depends on.
                PQsetTraceFlags(m_postgres, PQTRACE_SUPPRESS_TIMESTAMPS);
            }
        }
    }
    ~StatementCounter()
    {
        // Removing the callback before the object dies keeps SQLite from calling traced with a
        // dangling this.
        if (m_sqlite)
            sqlite3_trace_v2(m_sqlite, 0, nullptr, nullptr);
        // Untracing before fclose stops libpq writing to a closed stream.
        if (m_postgres && m_trace)
            PQuntrace(m_postgres);
        if (m_trace)
            std::fclose(m_trace);
    }
    // A copy would share the registered this and the FILE, and destroying either copy would
    // untrace and close them for both.
    StatementCounter(const StatementCounter &) = delete;
    StatementCounter &operator=(const StatementCounter &) = delete;

    // -1 when the connection could not be traced.
    int count() const
    {
        if (m_sqlite)
            return m_sqliteStatements;
        if (!m_postgres || !m_trace)
            return -1;
        // libpq writes this same stream; flushing and rewinding makes every written line visible
        // and starts the reads at the first one.
        std::fflush(m_trace);
        std::rewind(m_trace);
        int statements = 0;
        char line[4096];
        while (std::fgets(line, sizeof line, m_trace)) {
            // "F <length> <message> ..." for what the client sends.
            char direction[8] = {};
            int length = 0;
            char message[32] = {};
            // For example, "F 27 Query ..." or "F 40 Parse ..." counts once; lines starting with
            // B, and front-end messages such as Bind, do not.
            if (std::sscanf(line, "%7s %d %31s", direction, &length, message) == 3 &&
                std::strcmp(direction, "F") == 0 &&
                (std::strcmp(message, "Query") == 0 || std::strcmp(message, "Parse") == 0))
                ++statements;
        }
        // Going back to the end makes libpq's next lines append after those already written, so
        // each call rescans the whole trace.
        std::fseek(m_trace, 0, SEEK_END);
        return statements;
    }

private:
    static int traced(unsigned, void *counter, void *, void *)
    {
        ++static_cast<StatementCounter *>(counter)->m_sqliteStatements;
        return 0;
    }

    sqlite3 *m_sqlite = nullptr;
    int m_sqliteStatements = 0;
    PGconn *m_postgres = nullptr;
    std::FILE *m_trace = nullptr;
};

}  // namespace qv::test
