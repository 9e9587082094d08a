#include "framework/core/RegularFileRead.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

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

TFileRead ReadOpenFile(int fd, const std::optional<TFileStamp> &known)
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
    TFileRead read = Outcome(TFileReadOutcome::Read);
    read.stamp = stamp;
    char block[65536];
    for (;;) {
        const ssize_t got = ::read(fd, block, sizeof block);
        if (got == 0)
            return read;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return Outcome(TFileReadOutcome::Failed, errno);
        }
        read.bytes.append(block, got);
    }
}

}  // namespace

TFileRead ReadRegularFile(const QString &path, const std::optional<TFileStamp> &known)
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
    TFileRead read = ReadOpenFile(fd, known);
    ::close(fd);
    return read;
}

TFileRead ReadRegularFileWithin(const QString &path, std::chrono::milliseconds limit,
                                const std::optional<TFileStamp> &known)
{
    return CallWithin<TFileRead>(limit, [path, known] { return ReadRegularFile(path, known); })
        .value_or(Outcome(TFileReadOutcome::TimedOut));
}

}  // namespace qv
