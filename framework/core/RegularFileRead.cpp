#include "framework/core/RegularFileRead.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <memory>
#include <new>

#include "framework/core/BoundedCall.h"

namespace qv {

namespace {

TFileRead Outcome(TFileReadOutcome outcome, int error = 0)
{
    TFileRead read;
    read.outcome = outcome;
    if (error != 0)
        read.error = qt_error_string(error);
    return read;
}

qint64 Nanoseconds(const timespec &time)
{
    return qint64(time.tv_sec) * 1000000000 + time.tv_nsec;
}

TFileStamp StampOf(const struct stat &status)
{
    return {quint64(status.st_dev), quint64(status.st_ino), qint64(status.st_size),
            Nanoseconds(status.st_mtim), Nanoseconds(status.st_ctim)};
}

TFileRead ReadOpenFile(int fd, const std::optional<TFileStamp> &known, qint64 maxBytes,
                       const std::atomic<bool> &abandoned)
{
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        return Outcome(TFileReadOutcome::Failed, errno);
    if (S_ISDIR(status.st_mode))
        return Outcome(TFileReadOutcome::Folder);
    if (!S_ISREG(status.st_mode))
        return Outcome(TFileReadOutcome::NotRegular);
    const TFileStamp stamp = StampOf(status);
    if (known == stamp) {
        TFileRead unchanged = Outcome(TFileReadOutcome::Unchanged);
        unchanged.stamp = stamp;
        return unchanged;
    }
    if (status.st_size > maxBytes)
        return Outcome(TFileReadOutcome::Failed, EFBIG);
    TFileRead read = Outcome(TFileReadOutcome::Read);
    read.stamp = stamp;
    try {
        char block[65536];
        while (!abandoned) {
            const ssize_t got = ::read(fd, block, sizeof block);
            if (got == 0)
                return read;
            if (got < 0) {
                if (errno == EINTR)
                    continue;
                return Outcome(TFileReadOutcome::Failed, errno);
            }
            if (read.bytes.size() + got > maxBytes)
                return Outcome(TFileReadOutcome::Failed, EFBIG);
            read.bytes.append(block, got);
        }
        return Outcome(TFileReadOutcome::TimedOut);
    } catch (const std::bad_alloc &) {
        return Outcome(TFileReadOutcome::Failed, ENOMEM);
    }
}

TFileRead ReadUnlessAbandoned(const QString &path, const std::optional<TFileStamp> &known,
                              qint64 maxBytes, const std::atomic<bool> &abandoned)
{
    // Opened without waiting: a pipe would otherwise wait for a writer before it could even be
    // looked at.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR)
            return Outcome(TFileReadOutcome::Missing);
        return Outcome(TFileReadOutcome::Failed, error);
    }
    TFileRead read = ReadOpenFile(fd, known, maxBytes, abandoned);
    ::close(fd);
    return read;
}

}  // namespace

TFileRead ReadRegularFile(const QString &path, const std::optional<TFileStamp> &known,
                          qint64 maxBytes)
{
    const std::atomic<bool> waitedFor = false;
    return ReadUnlessAbandoned(path, known, maxBytes, waitedFor);
}

TFileRead ReadRegularFileWithin(const QString &path, std::chrono::milliseconds limit,
                                const std::optional<TFileStamp> &known, qint64 maxBytes)
{
    // Shared with the read, which may outlive this call.
    const auto abandoned = std::make_shared<std::atomic<bool>>(false);
    std::optional<TFileRead> read =
        CallWithin<TFileRead>(limit, [path, known, maxBytes, abandoned] {
            return ReadUnlessAbandoned(path, known, maxBytes, *abandoned);
        });
    if (read)
        return std::move(*read);
    *abandoned = true;
    return Outcome(TFileReadOutcome::TimedOut);
}

}  // namespace qv
