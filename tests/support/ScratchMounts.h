#pragma once

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <sys/mount.h>
#include <cerrno>
#include <cstring>
#include <vector>

namespace qv::test {

// File systems mounted for one test, undone in reverse order when it ends: a small tmpfs that
// fills up as a disk does, or a folder that only reads. Mounting needs the right to (root); where
// it is missing, problem() says why and the test skips.
class ScratchMounts {
public:
    ScratchMounts() = default;
    ~ScratchMounts()
    {
        for (auto folder = m_mounted.rbegin(); folder != m_mounted.rend(); ++folder)
            ::umount2(QFile::encodeName(*folder).constData(), MNT_DETACH);
    }
    ScratchMounts(const ScratchMounts &) = delete;
    ScratchMounts &operator=(const ScratchMounts &) = delete;

    // An empty disk of `bytes` on the folder, which is made when missing.
    bool smallDisk(const QString &folder, qint64 bytes)
    {
        QDir().mkpath(folder);
        const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0755";
        return mountAndKeep("tmpfs", folder, "tmpfs", 0, options.constData());
    }

    // The folder as it is, read-only, but for the subfolders named, which stay writable.
    bool readOnly(const QString &folder, const QStringList &writableSubfolders)
    {
        for (const QString &subfolder : writableSubfolders) {
            const QString path = QDir(folder).filePath(subfolder);
            if (!mountAndKeep(path, path, nullptr, MS_BIND, nullptr))
                return false;
        }
        // Bound onto itself with the writable subfolders inside, then made read-only alone.
        return mountAndKeep(folder, folder, nullptr, MS_BIND | MS_REC, nullptr) &&
               tryMount(QString(), folder, nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr);
    }

    QString problem() const { return m_problem; }

private:
    bool mountAndKeep(const QString &source, const QString &target, const char *type,
                      unsigned long flags, const char *options)
    {
        if (!tryMount(source, target, type, flags, options))
            return false;
        m_mounted.push_back(target);
        return true;
    }
    bool tryMount(const QString &source, const QString &target, const char *type,
                  unsigned long flags, const char *options)
    {
        const QByteArray from = QFile::encodeName(source);
        const QByteArray to = QFile::encodeName(target);
        if (::mount(source.isEmpty() ? nullptr : from.constData(), to.constData(), type, flags,
                    options) == 0)
            return true;
        m_problem = QStringLiteral("cannot mount %1: %2")
                        .arg(target, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }

    std::vector<QString> m_mounted;
    QString m_problem;
};

// Fills the file system that holds the folder until it has no room left.
inline bool FillUp(const QString &folder)
{
    QFile filler(QDir(folder).filePath(QStringLiteral("filler")));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const QByteArray block(4096, 'x');
    while (filler.write(block) == block.size() && filler.flush())
        ;
    // Qt tells "no space left" as a lack of resources.
    return filler.error() == QFileDevice::ResourceError;
}

}  // namespace qv::test
