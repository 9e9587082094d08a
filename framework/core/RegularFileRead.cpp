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

TFileRead ReadOpenFile(int fd)
{
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        return Outcome(TFileReadOutcome::Failed, errno);
    if (S_ISDIR(status.st_mode))
        return Outcome(TFileReadOutcome::Folder);
    if (!S_ISREG(status.st_mode))
        return Outcome(TFileReadOutcome::NotRegular);
    TFileRead read = Outcome(TFileReadOutcome::Read);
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

TFileRead ReadRegularFile(const QString &path)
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
    TFileRead read = ReadOpenFile(fd);
    ::close(fd);
    return read;
}

TFileRead ReadRegularFileWithin(const QString &path, std::chrono::milliseconds limit)
{
    return CallWithin<TFileRead>(limit, [path] { return ReadRegularFile(path); })
        .value_or(Outcome(TFileReadOutcome::TimedOut));
}

}  // namespace qv
