#include "framework/core/BackupFolder.h"

#include "framework/core/TextRoutines.h"

#include <QDir>
#include <QFileInfo>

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
    return inner == outer || inner.startsWith(outer.endsWith(u'/') ? outer : outer + u'/');
}

QString DefaultBackupFolder()
{
    return AddBackslash(QDir::homePath());
}

}  // namespace qv
