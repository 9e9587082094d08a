#pragma once

#include "framework/db/PgValue.h"

#include <QString>

#include <vector>

namespace qv {

class TDatabase;

// The rows of one query streamed from the server as COPY writes them in text, the way the
// server's own dump tool reads a table: the server keeps sending while the rows are used,
// without a round trip per block. Runs in the connection's current transaction.
class TPgCopyReader {
public:
    // One value of the current row: its text as the server writes it, NUL-terminated.
    struct Value {
        const char *Text = nullptr;
        int Length = 0;
        bool Null = true;
    };

    // Starts the query; false with the server's message in error().
    bool start(const TDatabase &database, const QString &select);
    // Ends the copy if rows were left unread, so that the connection takes statements again.
    ~TPgCopyReader();

    TPgCopyReader() = default;
    TPgCopyReader(const TPgCopyReader &) = delete;
    TPgCopyReader &operator=(const TPgCopyReader &) = delete;

    // The column types of the query, known once it has started.
    const std::vector<Oid> &columnTypes() const { return m_types; }

    // Reads the next row; false at the end or on a failure, which error() then tells.
    bool next();
    const std::vector<Value> &values() const { return m_values; }
    QString error() const { return m_error; }

private:
    bool describe(const QString &select);
    bool finish();
    bool splitRow(char *row, int length);
    void fail(const QString &message);

    PGconn *m_connection = nullptr;
    bool m_copying = false;
    char *m_row = nullptr;
    std::vector<Oid> m_types;
    std::vector<Value> m_values;
    QString m_error;
};

}  // namespace qv
