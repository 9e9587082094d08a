#pragma once

#include "framework/db/ChangeMark.h"
#include "framework/db/DatabaseError.h"
#include "framework/db/TableDef.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>

#include <QVariant>
#include <map>
#include <optional>

namespace qv {

enum class TEngine { SQLite, PostgreSQL };

// The table in which the layer keeps the table definitions; tableNames() leaves it out.
inline constexpr const char *TableDefsTable = "qv_table_defs";

// How long a statement on SQLite waits for a lock that another program holds before the user is
// asked whether to wait again, unless "Query Timeout" sets the wait.
inline constexpr int DefaultLockWaitMilliseconds = 5000;

// One database connection on either engine. The SQL dialect differences (identifier quoting,
// column types, collation names) live here so the layers above write one statement for both.
class TDatabase {
public:
    // connectionName names the underlying Qt connection; it must be unique in the program.
    explicit TDatabase(const QString &connectionName);
    ~TDatabase();
    TDatabase(const TDatabase &) = delete;
    TDatabase &operator=(const TDatabase &) = delete;

    // A database file, or ":memory:" for an in-memory database.
    void configureSQLite(const QString &filePath);
    // Credentials come from libpq's standard sources (PGPASSFILE or ~/.pgpass, PGUSER,
    // PGPASSWORD, a service file); userName is only the default user. sslMode is one of libpq's
    // SslModes; empty leaves the choice to libpq (PGSSLMODE, else "prefer"). Any other text is
    // refused when the connection opens.
    void configurePostgreSQL(const QString &host, int port, const QString &databaseName,
                             const QString &userName, const QString &sslMode = QString());
    // The SSL mode configurePostgreSQL was given, for the other connections to the same server.
    const QString &sslMode() const { return m_sslMode; }

    // Opens the connection and prepares it (text collations; on SQLite journal and sync modes).
    // False with the driver's message in error.
    bool open(QString &error);
    void close();
    bool isOpen() const;

    // PostgreSQL: whether a server answers at the configured host and port, whatever it then says
    // (refusing the user or the database included). Decided by the client library's connection
    // state, never by its message, which is translated. A connection not even tried, for settings
    // the library refuses, is no sign of a missing server and counts as answered.
    bool serverAnswers() const;
    // The connection was opened and is broken now (the server restarted, the network went away),
    // as the client library's connection state says. Never on SQLite.
    bool connectionLost() const;
    // Connects again as configured, e.g. after the connection was lost. False with the driver's
    // message in error.
    bool reconnect(QString &error);
    // A statement sent on this connection still waits for the server's answer. Meanwhile, while
    // the user sees the wait, a paint or a timer may ask for more, which must not reach the
    // connection. Never on SQLite.
    bool awaitingAnswer() const;

    // The database's state as this connection sees it now, to tell whether anything changed since
    // an earlier mark. None where that cannot be told cheaply (PostgreSQL, a closed connection)
    // and inside a transaction, whose rollback would bring back what was there before.
    std::optional<TChangeMark> changeMark() const;

    // After a statement failed: when another program kept the database busy beyond the wait,
    // asks the user whether to wait again and returns True to retry; declined, throws the failure
    // as Abandoned. False for any other failure.
    bool retryWhenBusy(const QSqlError &error) const;

    TEngine engine() const { return m_engine; }
    QString connectionName() const { return m_connectionName; }
    QSqlDatabase connection() const;

    QString quoteIdentifier(const QString &identifier) const;
    // The name of the collation that implements a text comparison on this engine (registered on
    // every SQLite connection, created once in each PostgreSQL database).
    QString collationName(TTextCollation collation) const;
    // The field as a key column in ORDER BY, comparisons and indexes: a text field with the
    // collation (None compares binary on both engines), other fields as they are.
    QString collatedColumn(const TFieldDef &field, TTextCollation collation) const;
    // "The field's text contains the text of the one placeholder": without regard to case,
    // accents and width (FoldedText) when ignoreCase, else exactly. The text sought is plain
    // text, no character of it a wildcard.
    QString containsCondition(const TFieldDef &field, bool ignoreCase) const;
    // The column type of a field, e.g. "varchar(40)", "double precision", "numeric(19,4)". An
    // AutoInc field's type makes it the table's primary key.
    QString columnType(const TFieldDef &field) const;
    // The type of the key column HiddenRowKey of tables without an AutoInc field.
    QString hiddenRowKeyType() const;
    // The field's default as an SQL literal, or an empty text when it has none.
    QString defaultLiteral(const TFieldDef &field) const;

    // A value as this engine keeps it in the field, after the best fit to the field's kind (text
    // cut to its size, which SQLite does not enforce). SQLite keeps Currency as an integer count
    // of ten-thousandths, so amounts round-trip exactly; PostgreSQL as numeric(19,4). Both keep
    // dates and times as local time to the millisecond.
    QVariant toStorage(const TFieldDef &field, const QVariant &value) const;
    // A value read from the field, in the program type of its kind (see FitFieldValue).
    QVariant fromStorage(const TFieldDef &field, const QVariant &stored) const;

    QStringList tableNames() const;
    bool tableExists(const QString &tableName) const;
    // Whether the table of stored definitions (TableDefsTable) exists. Once seen it is remembered,
    // since every table open asks; checkAgain looks at the catalog anyway.
    bool hasTableDefinitions(bool checkAgain = false) const;
    // Stored definitions read on this connection. They change only when this program creates or
    // rebuilds a table (at start-up, with the other users out), which clears the cache.
    const TTableDef *cachedDefinition(const QString &tableName) const;
    void cacheDefinition(const TTableDef &definition) const;
    void forgetDefinitions() const { m_definitions.clear(); }

    // Statement time-out in milliseconds; 0 means no limit, a negative value the engine's default.
    // SQLite has no statement time-out: there it is how long a statement waits for a lock held by
    // another connection, DefaultLockWaitMilliseconds by default. PostgreSQL's default is no
    // limit. Kept for later opens too.
    void setStatementTimeout(int milliseconds);

private:
    bool prepareConnection(QString &error);
    bool applyStatementTimeout(QString &error);

    QString m_connectionName;
    TEngine m_engine = TEngine::SQLite;
    QString m_sslMode;
    mutable bool m_tableDefinitionsSeen = false;
    mutable std::map<QString, TTableDef> m_definitions;
    int m_statementTimeout = -1;
    // Opened by the program and not closed by it since: a connection found closed was lost.
    bool m_opened = false;
};

}  // namespace qv
