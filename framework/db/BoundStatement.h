#pragma once

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <memory>
#include <vector>

struct pg_result;

namespace qv {

class TDatabase;

// One statement whose "?" stand for values that travel apart from its text, on either engine.
// Qt's PostgreSQL driver writes bound values into an EXECUTE as literals, so there the statement
// goes through libpq's own parameters; on SQLite, through the driver's binding.
//
// A text value cannot hold a NUL on PostgreSQL: it is sent without it. A statement the server
// leaves without an answer shows the user that the program waits, with a way to stop waiting
// (AwaitServerAnswer).
class TBoundStatement {
public:
    // keepPrepared: the statement runs many times, so SQLite keeps it compiled. PostgreSQL plans
    // every run for its own values either way.
    TBoundStatement(const TDatabase &database, const QString &sql, bool keepPrepared);
    ~TBoundStatement();
    TBoundStatement(TBoundStatement &&) noexcept;
    TBoundStatement &operator=(TBoundStatement &&) noexcept;

    // False with the engine's error, its code included, in lastError().
    bool exec(const QVariantList &values = {});
    // False after the last row, and when the engine fails to give the next (then with its error
    // in lastError()).
    bool next();
    QVariant value(int column) const;
    int columnCount() const;
    int numRowsAffected() const;
    QSqlError lastError() const { return m_error; }
    // Lets go of the rows read.
    void finish();

    // The result's columns: names, types and, for texts and amounts, their declared sizes.
    QSqlRecord record() const;

private:
    struct PgResultDeleter {
        void operator()(pg_result *result) const;
    };

    bool execPostgreSQL(const QVariantList &values);

    const TDatabase *m_database;
    bool m_postgreSQL;
    QString m_sql;
    QByteArray m_numberedSql;
    QSqlQuery m_query;
    bool m_prepared = false;
    std::unique_ptr<pg_result, PgResultDeleter> m_result;
    int m_row = -1;
    QSqlError m_error;
};

// A statement asked for while an earlier one on the same connection still waits for the server's
// answer: it is not sent.
QSqlError AwaitingAnswerError();

// The statement with its "?" outside quotes numbered $1, $2, ... as PostgreSQL wants them.
QString NumberedPlaceholders(const QString &sql);

}  // namespace qv
