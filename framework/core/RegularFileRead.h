#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>

namespace qv {

enum class TFileReadOutcome { Read, Missing, Folder, NotRegular, Failed, TimedOut };

struct TFileRead {
    TFileReadOutcome outcome = TFileReadOutcome::Failed;
    QByteArray bytes;
    // The system's reason when the outcome is Failed.
    QString error;
};

// Reads the whole file when it is a regular file. A pipe, a device or a socket is refused
// without waiting for a writer, and a folder is told apart from a missing file.
TFileRead ReadRegularFile(const QString &path);

// ReadRegularFile waited for at most `limit` (CallWithin): a file on a stalled mount gives
// TimedOut instead of holding up the caller.
TFileRead ReadRegularFileWithin(const QString &path, std::chrono::milliseconds limit);

}  // namespace qv
