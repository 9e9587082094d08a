#pragma once

#include "framework/db/PgValue.h"

#include <QString>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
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

// Reads the rows of a started copy ahead on a thread of its own, in batches, while the caller
// stores the previous ones; at most a few batches wait in memory. The reader is not to be used
// otherwise until the stream is gone.
class TPgCopyStream {
public:
    struct Batch {
        int Rows = 0;
        // Row after row, each with a value per column; their texts are kept in Bytes.
        std::vector<TPgCopyReader::Value> Values;
        std::vector<char> Bytes;
    };

    explicit TPgCopyStream(TPgCopyReader &reader);
    // Stops reading ahead; the rows left unread stay with the reader.
    ~TPgCopyStream();
    TPgCopyStream(const TPgCopyStream &) = delete;
    TPgCopyStream &operator=(const TPgCopyStream &) = delete;

    // The next rows, valid until the next call; null at the end or on a failure, which error()
    // then tells.
    const Batch *next();
    QString error() const;

private:
    void readAhead();
    bool fill(Batch &batch);

    TPgCopyReader &m_reader;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::unique_ptr<Batch>> m_ready;
    std::vector<std::unique_ptr<Batch>> m_spare;
    std::unique_ptr<Batch> m_current;
    bool m_stopping = false;
    bool m_finished = false;
    QString m_error;
    std::thread m_thread;
};

}  // namespace qv
