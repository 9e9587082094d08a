/*
 * Streams a query's rows from PostgreSQL through COPY TO STDOUT in text form and can read them
 * ahead on a worker thread. TPgCopyReader::start first prepares and describes the statement to
 * learn the column types, then starts the copy. Each next() takes one row buffer from libpq,
 * splits it at tabs and decodes escapes in place, so every Value points into that buffer until the
 * following call. TPgCopyStream runs readAhead on its own thread and copies the reader's rows into
 * Batch objects whose texts live in the batch's own bytes. Batches move between the ready queue,
 * the caller's current one and a spare list, all under one mutex and condition variable.
 */
#include "framework/db/PgCopyReader.h"

#include "framework/core/Translation.h"
#include "framework/db/Database.h"

#include <cstring>
#include <memory>

namespace qv {

namespace {

using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;

// Rows handed over at once, and batches read ahead of the one in use.
constexpr int RowsPerBatch = 1024;
constexpr size_t BatchesAhead = 4;

bool isOctal(char c)
{
    return c >= '0' && c <= '7';
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Turns COPY's backslash sequences between begin and end back into the bytes they stand for,
// writing from begin; returns the end of what was written.
char *decodeEscapes(char *begin, const char *end)
{
    // Decoding never lengthens the text, because each sequence is at least two bytes and yields
    // one, so writing behind the read pointer over the same buffer works.
    char *out = begin;
    for (const char *in = begin; in < end;) {
        // A backslash that is the last byte has nothing to escape and is copied as it is.
        if (*in != '\\' || in + 1 == end) {
            *out++ = *in++;
            continue;
        }
        const char c = in[1];
        in += 2;
        switch (c) {
            case 'b':
                *out++ = '\b';
                break;
            case 'f':
                *out++ = '\f';
                break;
            case 'n':
                *out++ = '\n';
                break;
            case 'r':
                *out++ = '\r';
                break;
            case 't':
                *out++ = '\t';
                break;
            case 'v':
                *out++ = '\v';
                break;
            case 'x': {
                int value = 0;
                int digits = 0;
                // At most two hex digits are taken: "\x4" gives the byte 4. With no digit after
                // it, "\x" yields a plain 'x'.
                for (; digits < 2 && in < end && hexDigit(*in) >= 0; ++digits, ++in)
                    value = value * 16 + hexDigit(*in);
                *out++ = digits > 0 ? char(value) : 'x';
                break;
            }
            default:
                // Up to three octal digits are read, the first being c itself: "\101" gives
                // 1*64+0*8+1 = 65. Any other escaped character, such as a second backslash, stands
                // for itself.
                if (isOctal(c)) {
                    int value = c - '0';
                    for (int digits = 1; digits < 3 && in < end && isOctal(*in); ++digits, ++in)
                        value = value * 8 + (*in - '0');
                    *out++ = char(value);
                } else {
                    *out++ = c;
                }
        }
    }
    return out;
}

}  // namespace

bool TPgCopyReader::start(const TDatabase &database, const QString &select)
{
    // The handle is null for a closed connection or another engine's.
    m_connection = PostgreSQLHandle(database);
    if (!m_connection) {
        fail(_("The database is not open."));
        return false;
    }
    // Describing first gives the column types, which COPY's text does not carry, and sizes
    // m_values. A statement the server rejects fails here with its message before any copy starts.
    if (!describe(select))
        return false;
    const QByteArray copy = (QStringLiteral("COPY (%1) TO STDOUT").arg(select)).toUtf8();
    const Result started(PQexec(m_connection, copy.constData()), PQclear);
    if (PQresultStatus(started.get()) != PGRES_COPY_OUT) {
        // A null result means libpq got no result at all, so the connection's own message is used.
        fail(QString::fromUtf8(started ? PQresultErrorMessage(started.get())
                                       : PQerrorMessage(m_connection)));
        return false;
    }
    // From here the destructor drains the copy unless next() has reached its end.
    m_copying = true;
    return true;
}

TPgCopyReader::~TPgCopyReader()
{
    PQfreemem(m_row);
    if (!m_copying)
        return;
    // The rest of the rows are read and dropped: only then does the connection take the next
    // statement, such as the rollback of what failed.
    char *row = nullptr;
    while (PQgetCopyData(m_connection, &row, 0) > 0) PQfreemem(row);
    while (PGresult *result = PQgetResult(m_connection)) PQclear(result);
}

bool TPgCopyReader::describe(const QString &select)
{
    const QByteArray sql = select.toUtf8();
    // The unnamed statement is prepared and described only for its result columns and is never
    // executed; COPY runs the select again.
    const Result prepared(PQprepare(m_connection, "", sql.constData(), 0, nullptr), PQclear);
    Result described(nullptr, PQclear);
    if (PQresultStatus(prepared.get()) == PGRES_COMMAND_OK)
        described.reset(PQdescribePrepared(m_connection, ""));
    if (PQresultStatus(described.get()) != PGRES_COMMAND_OK) {
        // When preparing failed, described stays null and the prepare's result carries the
        // message; when both are null the connection's message is used.
        const PGresult *failed = described ? described.get() : prepared.get();
        fail(QString::fromUtf8(failed ? PQresultErrorMessage(failed)
                                      : PQerrorMessage(m_connection)));
        return false;
    }
    m_types.resize(size_t(PQnfields(described.get())));
    for (size_t column = 0; column < m_types.size(); ++column)
        m_types[column] = PQftype(described.get(), int(column));
    m_values.resize(m_types.size());
    return true;
}

bool TPgCopyReader::next()
{
    // The previous row's buffer is released here, so the Values from the previous call stop being
    // valid.
    PQfreemem(m_row);
    m_row = nullptr;
    if (!m_copying)
        return false;
    // A blocking read (async 0) returns a positive length for one row, -1 at the end of the copy
    // and -2 on a failure; both ends lead to finish().
    const int length = PQgetCopyData(m_connection, &m_row, 0);
    if (length > 0)
        return splitRow(m_row, length);
    // Cleared first so that the destructor does not drain a copy that has already ended.
    m_copying = false;
    finish();
    return false;
}

// Takes the copy's outcome; false with the server's message when it failed.
bool TPgCopyReader::finish()
{
    bool succeeded = true;
    // Results are read until null, because the connection takes no new statement before that. Only
    // the first failure's message is kept.
    while (PGresult *result = PQgetResult(m_connection)) {
        if (PQresultStatus(result) != PGRES_COMMAND_OK && succeeded) {
            fail(QString::fromUtf8(PQresultErrorMessage(result)));
            succeeded = false;
        }
        PQclear(result);
    }
    // A lost connection is checked separately, so that its message is reported when no failing
    // result was read.
    if (succeeded && PQstatus(m_connection) == CONNECTION_BAD) {
        fail(QString::fromUtf8(PQerrorMessage(m_connection)));
        succeeded = false;
    }
    return succeeded;
}

// A row is its values separated by tabs and ended by a newline; \N stands for null.
bool TPgCopyReader::splitRow(char *row, int length)
{
    // Each row from PQgetCopyData ends with its newline; a row without one is rejected.
    if (row[length - 1] != '\n') {
        fail(_("The server sent an incomplete row."));
        return false;
    }
    char *const end = row + length - 1;
    char *value = row;
    for (size_t column = 0; column < m_values.size(); ++column) {
        // value passes end only after a value ended at the newline. For example "a\tb\n" with
        // three columns: the first value ends at the tab, the second at the newline, and the third
        // column fails here.
        if (value > end) {
            fail(_("The server sent a row with fewer values than columns."));
            return false;
        }
        char *separator = static_cast<char *>(std::memchr(value, '\t', size_t(end - value)));
        if (!separator)
            separator = end;
        Value &out = m_values[column];
        // Only the exact two bytes \N mean null; an empty value between tabs is an empty, non-null
        // text.
        if (separator - value == 2 && value[0] == '\\' && value[1] == 'N') {
            out = {nullptr, 0, true};
        } else {
            // Decoding is skipped for values without a backslash. The NUL then overwrites the
            // separating tab or the final newline.
            char *valueEnd = std::memchr(value, '\\', size_t(separator - value))
                                 ? decodeEscapes(value, separator)
                                 : separator;
            *valueEnd = '\0';
            out = {value, int(valueEnd - value), false};
        }
        value = separator + 1;
    }
    // After the last column, value should be just past the newline; at or before end means more
    // tabs followed.
    if (value <= end) {
        fail(_("The server sent a row with more values than columns."));
        return false;
    }
    return true;
}

// m_thread is the last member, so every other member is built before readAhead starts.
TPgCopyStream::TPgCopyStream(TPgCopyReader &reader)
    : m_reader(reader), m_thread([this] { readAhead(); })
{
}

// Setting m_stopping wakes readAhead from its wait. A fill already under way completes its batch
// before the thread sees the flag.
TPgCopyStream::~TPgCopyStream()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

const TPgCopyStream::Batch *TPgCopyStream::next()
{
    std::unique_lock lock(m_mutex);
    // Returning the previous batch to the spare list is what ends its validity; readAhead reuses
    // it.
    if (m_current)
        m_spare.push_back(std::move(m_current));
    m_changed.notify_all();
    // Finished with an empty queue means the end or a failure, and error() tells which.
    m_changed.wait(lock, [this] { return !m_ready.empty() || m_finished; });
    if (m_ready.empty())
        return nullptr;
    m_current = std::move(m_ready.front());
    m_ready.pop_front();
    // Taking a batch frees room in the queue, so a reader that is waiting at BatchesAhead may go
    // on.
    m_changed.notify_all();
    return m_current.get();
}

QString TPgCopyStream::error() const
{
    const std::lock_guard lock(m_mutex);
    return m_error;
}

void TPgCopyStream::readAhead()
{
    for (bool more = true; more;) {
        std::unique_ptr<Batch> batch;
        {
            std::unique_lock lock(m_mutex);
            // Reading pauses while BatchesAhead batches are ready and unclaimed.
            m_changed.wait(lock, [this] { return m_stopping || m_ready.size() < BatchesAhead; });
            if (m_stopping)
                break;
            if (!m_spare.empty()) {
                batch = std::move(m_spare.back());
                m_spare.pop_back();
            }
        }
        QString failure;
        // The rows are read outside the lock so that the caller can take ready batches meanwhile.
        // An exception ends reading, and its text becomes the error.
        try {
            if (!batch)
                batch = std::make_unique<Batch>();
            more = fill(*batch);
            // At a normal end the reader's error is an empty text.
            if (!more)
                failure = m_reader.error();
        } catch (const std::exception &exception) {
            more = false;
            failure = QString::fromLocal8Bit(exception.what());
        }
        const std::lock_guard lock(m_mutex);
        // A final batch holding the rows read before the end is still queued; an empty one is
        // dropped.
        if (batch && batch->Rows > 0)
            m_ready.push_back(std::move(batch));
        m_error = failure;
        m_changed.notify_all();
    }
    const std::lock_guard lock(m_mutex);
    // m_finished is set only after the loop, so next() returns null only once the queue is empty.
    m_finished = true;
    m_changed.notify_all();
}

// False once the reader has no more rows.
bool TPgCopyStream::fill(Batch &batch)
{
    batch.Rows = 0;
    batch.Values.clear();
    batch.Bytes.clear();
    // Where each text starts: the bytes may move while the batch grows.
    std::vector<size_t> starts;
    starts.reserve(batch.Values.capacity());
    bool more = true;
    // more is assigned only when a row is tried, so a full batch returns true without asking the
    // reader for another row.
    while (batch.Rows < RowsPerBatch && (more = m_reader.next())) {
        for (const TPgCopyReader::Value &value : m_reader.values()) {
            // Text stays null while Bytes may still reallocate; the offsets in starts become
            // pointers in the loop below.
            batch.Values.push_back({nullptr, value.Length, value.Null});
            starts.push_back(batch.Bytes.size());
            if (!value.Null) {
                // The NUL keeps each text terminated, as the reader's texts are.
                batch.Bytes.insert(batch.Bytes.end(), value.Text, value.Text + value.Length);
                batch.Bytes.push_back('\0');
            }
        }
        ++batch.Rows;
    }
    for (size_t i = 0; i < batch.Values.size(); ++i) {
        if (!batch.Values[i].Null)
            batch.Values[i].Text = batch.Bytes.data() + starts[i];
    }
    return more;
}

void TPgCopyReader::fail(const QString &message)
{
    // Trimming drops the trailing newline that libpq's messages carry.
    m_error = message.trimmed();
}

}  // namespace qv
