#include "framework/update/FileMoves.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>
#include <cstdio>  // rename

namespace qv {

bool RenamePath(const QString &from, const QString &to)
{
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

void RemoveEmptyFoldersOf(const QString &root, const QString &relative)
{
    const QDir rootDir(root);
    // rmdir refuses a folder that holds anything, so only empty ones go; one already gone (an
    // earlier recovery was cut short) lets the walk go on.
    for (QString folder = QFileInfo(relative).path(); folder != u'.' && !folder.isEmpty();
         folder = QFileInfo(folder).path()) {
        if (!rootDir.rmdir(folder) && rootDir.exists(folder))
            return;
    }
}

bool SyncFolder(const QString &folder)
{
    const int fd =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

}  // namespace qv
