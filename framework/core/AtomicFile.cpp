#include "framework/core/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>

namespace qv {

namespace {

QString SystemReason(const QString &path, int code)
{
    return QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), qt_error_string(code));
}

int CloseChecked(int fd)
{
    // After an interrupted close the descriptor is gone on Linux: retrying could close another.
    return ::close(fd) == 0 || errno == EINTR ? 0 : errno;
}

int WriteAll(int fd, const QByteArray &contents)
{
    const char *data = contents.constData();
    qsizetype left = contents.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        data += written;
        left -= written;
    }
    return 0;
}

// Flushes what a path holds to the disk; a delayed write error (a full disk on some file
// systems) shows up here.
int SyncPath(const QByteArray &path, int flags)
{
    const int fd = ::open(path.constData(), flags | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int synced = ::fsync(fd) == 0 ? 0 : errno;
    const int closed = CloseChecked(fd);
    return synced ? synced : closed;
}

// The temporary file beside the target, removed again unless it took the target's place.
class TTemporarySibling {
public:
    explicit TTemporarySibling(const QString &target) : m_target(target) {}
    ~TTemporarySibling()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        if (!m_name.isEmpty() && !m_placed)
            ::unlink(m_name.constData());
    }
    TTemporarySibling(const TTemporarySibling &) = delete;
    TTemporarySibling &operator=(const TTemporarySibling &) = delete;

    // Creates the file with the permissions the target should end up with.
    int create()
    {
        const QFileInfo target(m_target);
        const QByteArray stem = QFile::encodeName(target.absolutePath() + QStringLiteral("/.") +
                                                  target.fileName() + u'.');
        for (int attempt = 0; attempt < 100; ++attempt) {
            const QByteArray name =
                stem + QByteArray::number(QRandomGenerator::global()->generate(), 36);
            // 0666 less the umask: the mode a new file of the user's gets.
            m_fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (m_fd >= 0) {
                m_name = name;
                return keepTargetMode();
            }
            if (errno != EEXIST)
                return errno;
        }
        return EEXIST;
    }

    const QByteArray &name() const { return m_name; }

    int writeSynced(const QByteArray &contents)
    {
        if (const int failure = WriteAll(m_fd, contents))
            return failure;
        return ::fsync(m_fd) == 0 ? 0 : errno;
    }

    int close()
    {
        const int fd = m_fd;
        m_fd = -1;
        return CloseChecked(fd);
    }

    // Flushes the file, gives it its permissions again (a library may have made a file of its
    // own under the name) and renames it over the target.
    int putInPlace()
    {
        if (const int synced = SyncPath(m_name, O_RDONLY))
            return synced;
        if (::chmod(m_name.constData(), m_mode) != 0)
            return errno;
        const QByteArray target = QFile::encodeName(m_target);
        if (::rename(m_name.constData(), target.constData()) != 0)
            return errno;
        m_placed = true;
        // Makes the rename itself last; the new file is in place whatever this gives.
        SyncPath(QFile::encodeName(QFileInfo(m_target).absolutePath()), O_RDONLY | O_DIRECTORY);
        return 0;
    }

private:
    int keepTargetMode()
    {
        struct stat status {};
        if (::stat(QFile::encodeName(m_target).constData(), &status) == 0 &&
            S_ISREG(status.st_mode)) {
            m_mode = status.st_mode & 07777;
            return ::fchmod(m_fd, m_mode) == 0 ? 0 : errno;
        }
        if (::fstat(m_fd, &status) != 0)
            return errno;
        m_mode = status.st_mode & 07777;
        return 0;
    }

    QString m_target;
    QByteArray m_name;
    int m_fd = -1;
    mode_t m_mode = 0644;
    bool m_placed = false;
};

// A writer's failure told about the file the user knows: its hidden temporary file stands for it.
QString WriterFailure(const QString &path, const QString &temporaryPath, QString reason)
{
    if (reason.isEmpty())
        return SystemReason(path, EIO);
    const QString shown = QDir::toNativeSeparators(path);
    reason.replace(QDir::toNativeSeparators(temporaryPath), shown);
    return reason.contains(shown) ? reason : shown + QStringLiteral(": ") + reason;
}

// The file a link points at is the one to replace; the link stays.
QString FinalTarget(const QString &path)
{
    const QFileInfo info(path);
    return info.isSymLink() ? info.symLinkTarget() : path;
}

}  // namespace

bool WriteFileAtomically(const QString &path, const QByteArray &contents, QString &error)
{
    // Failures name the file the user knows, not the temporary one.
    return WriteFileAtomically(
        path,
        [&](const QString &temporaryPath, QString &reason) {
            const int fd = ::open(QFile::encodeName(temporaryPath).constData(),
                                  O_WRONLY | O_TRUNC | O_CLOEXEC);
            if (fd < 0) {
                reason = SystemReason(path, errno);
                return false;
            }
            const int written = WriteAll(fd, contents);
            const int closed = CloseChecked(fd);
            if (written || closed)
                reason = SystemReason(path, written ? written : closed);
            return !written && !closed;
        },
        error);
}

bool WriteFileAtomically(const QString &path, const TFileByNameWriter &writeFile, QString &error)
{
    const QString target = FinalTarget(path);
    TTemporarySibling file(target);
    int failure = file.create();
    if (!failure)
        failure = file.close();
    if (failure) {
        error = SystemReason(path, failure);
        return false;
    }
    QString reason;
    if (!writeFile(QFile::decodeName(file.name()), reason)) {
        error = WriterFailure(path, QFile::decodeName(file.name()), reason);
        return false;
    }
    if (const int placed = file.putInPlace()) {
        error = SystemReason(path, placed);
        return false;
    }
    return true;
}

bool AppendToFile(const QString &path, const QByteArray &contents, QString &error)
{
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd < 0) {
        error = SystemReason(path, errno);
        return false;
    }
    struct stat status {};
    int failure = ::fstat(fd, &status) == 0 ? 0 : errno;
    const bool lengthKnown = !failure;
    if (!failure)
        failure = WriteAll(fd, contents);
    if (!failure && ::fsync(fd) != 0)
        failure = errno;
    // Back to the earlier length: the part of the new contents that was written goes again.
    if (failure && lengthKnown && ::ftruncate(fd, status.st_size) == 0)
        ::fsync(fd);
    const int closed = CloseChecked(fd);
    if (!failure)
        failure = closed;
    if (failure) {
        error = SystemReason(path, failure);
        return false;
    }
    return true;
}

QString FolderWriteProblem(const QString &folder)
{
    TTemporarySibling probe(QDir(folder).filePath(QStringLiteral("write-check")));
    int failure = probe.create();
    if (!failure)
        failure = probe.writeSynced(QByteArrayLiteral("x"));
    return failure ? qt_error_string(failure) : QString();
}

}  // namespace qv
