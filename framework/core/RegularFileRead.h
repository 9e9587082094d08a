#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <limits>
#include <optional>

namespace qv {

enum class TFileReadOutcome { Read, Unchanged, Missing, Folder, NotRegular, Failed, TimedOut };

// What the file system tells of a file's content without reading it: which file (device and
// inode), its size and when it was last written or had its state changed. Content written
// without changing any of them is beyond what can be seen without reading.
struct TFileStamp {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;

    bool operator==(const TFileStamp &other) const = default;
};

struct TFileRead {
    TFileReadOutcome outcome = TFileReadOutcome::Failed;
    QByteArray bytes;
    // The system's reason when the outcome is Failed.
    QString error;
    // The file's stamp when the outcome is Read or Unchanged.
    TFileStamp stamp;
};

inline constexpr qint64 NoFileSizeLimit = std::numeric_limits<qint64>::max();

// Reads the whole file when it is a regular file. A pipe, a device or a socket is refused
// without waiting for a writer, and a folder is told apart from a missing file. A file whose
// stamp is still `known` is not read again: the outcome is Unchanged, without bytes. A file of
// more than maxBytes is refused from its size, without being read (Failed, with the system's
// reason for a file too large), and so is one that grows past it while it is read; memory that
// runs out is Failed too, with the system's reason.
TFileRead ReadRegularFile(const QString &path, const std::optional<TFileStamp> &known = {},
                          qint64 maxBytes = NoFileSizeLimit);

// ReadRegularFile waited for at most `limit` (CallWithin): a file on a stalled mount gives
// TimedOut instead of holding up the caller. The read left behind stops at its next block.
TFileRead ReadRegularFileWithin(const QString &path, std::chrono::milliseconds limit,
                                const std::optional<TFileStamp> &known = {},
                                qint64 maxBytes = NoFileSizeLimit);

}  // namespace qv
