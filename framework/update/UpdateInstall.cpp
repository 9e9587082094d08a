#include "framework/update/UpdateInstall.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

namespace qv {

namespace {

constexpr QLatin1String BackupFolder("/.old/");

// The nearest folder of `path` that exists.
QString existingFolderOf(const QString &path)
{
    QFileInfo folder(QFileInfo(path).path());
    while (!folder.exists() && !folder.isRoot()) folder.setFile(folder.path());
    return folder.filePath();
}

bool renamePath(const QString &from, const QString &to)
{
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

void syncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Puts back the first `count` files: the old one where there was one, else none.
void restoreOldFiles(const QString &installDir, const QString &stagingDir,
                     const QList<UpdateFile> &files, qsizetype count)
{
    for (qsizetype i = 0; i < count; ++i) {
        const QString target = installDir + u'/' + files[i].name;
        const QString backup = stagingDir + BackupFolder + files[i].name;
        if (QFileInfo::exists(backup))
            renamePath(backup, target);
        else
            QFile::remove(target);
    }
}

}  // namespace

QString UpdateStagingTemplate(const QString &installDir)
{
    return installDir + QStringLiteral("/.qv-update-XXXXXX");
}

bool CanReplaceInstall(const QString &installDir, const QList<UpdateFile> &files)
{
    if (::access(QFile::encodeName(installDir).constData(), W_OK | X_OK) != 0)
        return false;
    for (const UpdateFile &file : files) {
        const QString folder = existingFolderOf(installDir + u'/' + file.name);
        if (::access(QFile::encodeName(folder).constData(), W_OK | X_OK) != 0)
            return false;
    }
    return true;
}

UpdateInstallResult InstallStagedFiles(const QString &installDir, const QString &stagingDir,
                                       const QList<UpdateFile> &files)
{
    if (!CanReplaceInstall(installDir, files))
        return {UpdateInstallError::NotWritable, {}};
    for (const UpdateFile &file : files) {
        const QString target = installDir + u'/' + file.name;
        const QString staged = stagingDir + u'/' + file.name;
        const QString backup = stagingDir + BackupFolder + file.name;
        if (!QFileInfo::exists(target))
            continue;
        const bool kept = QDir().mkpath(QFileInfo(backup).path()) &&
                          ::link(QFile::encodeName(target).constData(),
                                 QFile::encodeName(backup).constData()) == 0;
        if (!kept || !QFile::setPermissions(staged, QFile::permissions(target)))
            return {UpdateInstallError::BackupFailed, file.name};
    }
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QString target = installDir + u'/' + files[i].name;
        if (!QDir().mkpath(QFileInfo(target).path()) ||
            !renamePath(stagingDir + u'/' + files[i].name, target)) {
            restoreOldFiles(installDir, stagingDir, files, i);
            return {UpdateInstallError::ReplaceFailed, files[i].name};
        }
    }
    for (const UpdateFile &file : files)
        syncFolder(QFileInfo(installDir + u'/' + file.name).path());
    return {};
}

}  // namespace qv
