#include "framework/update/UpdateInstall.h"

#include "framework/update/FileMoves.h"
#include "framework/update/InstallJournal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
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

// Puts back the first `count` files: the old one where there was one, else none (and no folder
// made for it). False when one could not be.
bool restoreOldFiles(const QString &installDir, const QString &stagingDir,
                     const QList<UpdateFile> &files, qsizetype count)
{
    bool restored = true;
    for (qsizetype i = 0; i < count; ++i) {
        const QString target = installDir + u'/' + files[i].name;
        const QString backup = stagingDir + BackupFolder + files[i].name;
        if (QFileInfo::exists(backup)) {
            restored = RenamePath(backup, target) && restored;
        } else {
            restored = QFile::remove(target) && restored;
            RemoveEmptyFoldersOf(installDir, files[i].name);
        }
    }
    return restored;
}

// What the user's umask takes away from the files they make; read from the process's status,
// since asking umask() itself means changing it.
mode_t currentUmask()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return mode_t(mask);
            }
        }
    }
    return 022;
}

// A program the system can start: an ELF image or a script naming its interpreter.
bool isExecutableKind(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray start = file.read(4);
    return start == "\177ELF" || start.startsWith("#!");
}

// The permissions of a file the installation adds: those of a program or of a plain file, less
// what the umask takes away.
bool setNewFilePermissions(const QString &path)
{
    const mode_t mode = (isExecutableKind(path) ? 0755 : 0644) & ~currentUmask();
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

}  // namespace

QString UpdateStagingTemplate(const QString &installDir)
{
    return installDir + QStringLiteral("/.qv-update-XXXXXX");
}

UpdateStagingFolder::UpdateStagingFolder(const QString &installDir)
{
    // Made and held while the program's folder is held (when no one else holds it), so that a
    // start cleaning up never finds it unheld.
    const InstallFolderLock creating(installDir);
    m_folder.emplace(UpdateStagingTemplate(installDir));
    if (m_folder->isValid())
        m_hold.emplace(m_folder->path());
}

UpdateStagingFolder::~UpdateStagingFolder() = default;

bool UpdateStagingFolder::isValid() const
{
    return m_folder->isValid() && m_hold->held();
}

QString UpdateStagingFolder::path() const
{
    return m_folder->path();
}

void UpdateStagingFolder::keep()
{
    m_folder->setAutoRemove(false);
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
    const InstallFolderLock lock(installDir);
    if (!lock.held())
        return {UpdateInstallError::BackupFailed, InstallJournalPath(installDir)};
    const QDir install(installDir);
    QList<InstallJournalEntry> journal;
    for (const UpdateFile &file : files) {
        const QString target = installDir + u'/' + file.name;
        const QString staged = stagingDir + u'/' + file.name;
        const QString backup = stagingDir + BackupFolder + file.name;
        journal.append({file.name, QString(), install.relativeFilePath(staged)});
        if (!QFileInfo::exists(target)) {
            if (!setNewFilePermissions(staged))
                return {UpdateInstallError::BackupFailed, file.name};
            continue;
        }
        const bool kept = QDir().mkpath(QFileInfo(backup).path()) &&
                          ::link(QFile::encodeName(target).constData(),
                                 QFile::encodeName(backup).constData()) == 0;
        if (!kept || !QFile::setPermissions(staged, QFile::permissions(target)))
            return {UpdateInstallError::BackupFailed, file.name};
        journal.last().oldCopy = install.relativeFilePath(backup);
    }
    // From here until every file is in place, a crash leaves the journal for the next start,
    // which puts the old files back.
    QString journalError;
    if (!WriteInstallJournal(installDir, journal, journalError))
        return {UpdateInstallError::BackupFailed, InstallJournalPath(installDir)};
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QString target = installDir + u'/' + files[i].name;
        if (!QDir().mkpath(QFileInfo(target).path()) ||
            !RenamePath(stagingDir + u'/' + files[i].name, target)) {
            // Not all old files back: the journal stays, so the next start tries again.
            const bool restored = restoreOldFiles(installDir, stagingDir, files, i);
            RemoveEmptyFoldersOf(installDir, files[i].name);
            if (restored)
                RemoveInstallJournal(installDir);
            return {UpdateInstallError::ReplaceFailed, files[i].name};
        }
    }
    for (const UpdateFile &file : files)
        SyncFolder(QFileInfo(installDir + u'/' + file.name).path());
    if (!RemoveInstallJournal(installDir))
        return {UpdateInstallError::ReplaceFailed, InstallJournalPath(installDir)};
    return {};
}

}  // namespace qv
