#include "framework/core/BackupFolder.h"

#include "framework/core/TextRoutines.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>

namespace qv {

namespace {

// The path with links resolved as far as it exists; the part that does not exist yet is kept as
// written, cleaned of "." and "..".
QString ResolvedPath(const QString &path)
{
    QString existing = QDir::cleanPath(path);
    QString rest;
    while (!QFileInfo::exists(existing)) {
        const int slash = existing.lastIndexOf(u'/');
        if (slash <= 0)
            return QDir::cleanPath(path);
        rest = existing.mid(slash) + rest;
        existing = existing.left(slash);
    }
    return QDir::cleanPath(QFileInfo(existing).canonicalFilePath() + rest);
}

// A file or folder by what it is, whatever name reaches it: a link, a hard link, a bind mount.
struct TFileIdentity {
    dev_t device;
    ino_t inode;
    bool operator==(const TFileIdentity &) const = default;
};

std::optional<TFileIdentity> IdentityOf(const QString &path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return TFileIdentity{status.st_dev, status.st_ino};
}

// The folder's part that exists, or one of the folders above it, is the other folder itself.
// A bind mount shows a folder at a second place that no path leads back from.
bool LiesInsideByIdentity(const QString &resolvedFolder, const QString &otherFolder)
{
    const auto other = IdentityOf(otherFolder);
    if (!other)
        return false;
    for (QString folder = resolvedFolder;; folder = QFileInfo(folder).path()) {
        if (IdentityOf(folder) == other)
            return true;
        if (folder == u'/' || !folder.startsWith(u'/'))
            return false;
    }
}

}  // namespace

bool IsUsableBackupFolder(const QString &folder)
{
    if (folder.isEmpty() || !QDir::isAbsolutePath(folder) || folder.contains(u'\\'))
        return false;
    const QFileInfo info(folder);
    return !info.exists() || info.isDir();
}

bool LiesInsideFolder(const QString &folder, const QString &otherFolder)
{
    const QString inner = ResolvedPath(folder);
    const QString outer = ResolvedPath(otherFolder);
    return inner == outer || inner.startsWith(outer.endsWith(u'/') ? outer : outer + u'/') ||
           LiesInsideByIdentity(inner, otherFolder);
}

bool IsSameFile(const QString &path, const QString &otherPath)
{
    const auto identity = IdentityOf(path);
    return identity && identity == IdentityOf(otherPath);
}

QString DefaultBackupFolder()
{
    return AddBackslash(QDir::homePath());
}

}  // namespace qv
