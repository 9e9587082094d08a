#pragma once

#include <QString>
#include <stdexcept>

namespace qv {

// What became of a failed database operation, for the handling above it.
enum class TDatabaseFailure {
    // Refused: the message says why.
    Refused,
    // The connection to the server broke (the server restarted, the network went away); nothing
    // reaches the database until it is connected again.
    ConnectionLost,
    // Nothing more is to be shown: the user, told already, chose to stop (a database kept busy by
    // another program), was told why an editor's text cannot be stored, or sees the program wait
    // for the server's answer to an earlier statement.
    Abandoned,
};

// A refused or failed dataset operation. The message is what the user sees, so it is kept as
// translated text.
struct EDatabaseError : std::runtime_error {
    explicit EDatabaseError(const QString &message,
                            TDatabaseFailure failure = TDatabaseFailure::Refused)
        : std::runtime_error(message.toStdString()), m_failure(failure)
    {
    }

    QString message() const { return QString::fromUtf8(what()); }
    TDatabaseFailure failure() const { return m_failure; }

private:
    TDatabaseFailure m_failure;
};

}  // namespace qv
