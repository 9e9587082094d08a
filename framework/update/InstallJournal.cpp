#include "framework/update/InstallJournal.h"

#include "framework/core/AtomicFile.h"
#include "framework/update/FileMoves.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <cstdlib>

namespace qv {

namespace {

constexpr QLatin1String JournalName(".qv-update-journal");
constexpr QLatin1String JournalHeading("QvInstallJournal");
constexpr QLatin1String FileKey("File=");
constexpr QLatin1String StagingPrefix(".qv-update-");
constexpr const char *RecoveryReportVariable = "QV_INSTALL_RECOVERY";

// A path the journal may name: inside the program's folder, with no way out of it.
bool isInsidePath(const QString &path)
{
    if (path.isEmpty() || path.startsWith(u'/'))
        return false;
    const QStringList parts = path.split(u'/');
    return !parts.contains(QStringLiteral("..")) && !parts.contains(QString()) &&
           !parts.contains(QStringLiteral("."));
}

bool readJournal(const QString &installDir, QList<InstallJournalEntry> &entries)
{
    QFile file(InstallJournalPath(installDir));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QList<QByteArray> lines = file.readAll().split('\n');
    if (lines.isEmpty() || lines.first() != JournalHeading.data())
        return false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString line = QString::fromUtf8(lines[i]);
        if (line.isEmpty())
            continue;
        if (!line.startsWith(FileKey))
            return false;
        const QStringList fields = line.mid(FileKey.size()).split(u'\t');
        if (fields.size() != 3)
            return false;
        InstallJournalEntry entry{fields[0], fields[1], fields[2]};
        if (!isInsidePath(entry.target) || !isInsidePath(entry.newFile) ||
            !entry.newFile.startsWith(StagingPrefix) ||
            (!entry.oldCopy.isEmpty() &&
             (!isInsidePath(entry.oldCopy) || !entry.oldCopy.startsWith(StagingPrefix))))
            return false;
        entries << entry;
    }
    return true;
}

}  // namespace

QString InstallJournalPath(const QString &installDir)
{
    return installDir + u'/' + JournalName;
}

bool WriteInstallJournal(const QString &installDir, const QList<InstallJournalEntry> &entries,
                         QString &error)
{
    QByteArray text = QByteArray(JournalHeading.data()) + '\n';
    for (const InstallJournalEntry &entry : entries)
        text += (FileKey + entry.target + u'\t' + entry.oldCopy + u'\t' + entry.newFile).toUtf8() +
                '\n';
    if (!WriteFileAtomically(InstallJournalPath(installDir), text, error))
        return false;
    if (!SyncFolder(installDir)) {
        error = QStringLiteral("%1: the folder could not be synced").arg(installDir);
        return false;
    }
    return true;
}

bool RemoveInstallJournal(const QString &installDir)
{
    const QString path = InstallJournalPath(installDir);
    if (QFileInfo::exists(path) && !QFile::remove(path))
        return false;
    return SyncFolder(installDir);
}

InstallFolderLock::InstallFolderLock(const QString &installDir)
    : m_fd(::open(QFile::encodeName(installDir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
{
    if (m_fd >= 0 && ::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

InstallFolderLock::~InstallFolderLock()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

InstallRecovery RecoverInterruptedInstall(const QString &installDir)
{
    if (!QFileInfo::exists(InstallJournalPath(installDir)))
        return {};
    const InstallFolderLock lock(installDir);
    if (!lock.held())
        return {InstallRecoveryOutcome::Busy,
                QStringLiteral("an update is being installed in %1").arg(installDir)};
    QList<InstallJournalEntry> entries;
    if (!readJournal(installDir, entries))
        return {InstallRecoveryOutcome::Failed,
                QStringLiteral("%1 cannot be read").arg(InstallJournalPath(installDir))};

    QStringList restored, removed, failed;
    QSet<QString> folders{installDir};
    QSet<QString> stagingFolders;
    for (const InstallJournalEntry &entry : entries) {
        const QString target = installDir + u'/' + entry.target;
        folders.insert(QFileInfo(target).path());
        stagingFolders.insert(entry.newFile.section(u'/', 0, 0));
        if (!entry.oldCopy.isEmpty()) {
            stagingFolders.insert(entry.oldCopy.section(u'/', 0, 0));
            // A copy already moved back by an earlier, interrupted recovery is not there any more.
            const QString old = installDir + u'/' + entry.oldCopy;
            if (!QFileInfo::exists(old))
                continue;
            if (RenamePath(old, target))
                restored << entry.target;
            else
                failed << entry.target;
        } else {
            if (QFileInfo::exists(target)) {
                if (!QFile::remove(target)) {
                    failed << entry.target;
                    continue;
                }
                removed << entry.target;
            }
            RemoveEmptyFoldersOf(installDir, entry.target);
        }
    }
    for (const QString &folder : folders) SyncFolder(folder);
    if (!failed.isEmpty())
        return {InstallRecoveryOutcome::Failed,
                QStringLiteral("the files %1 could not be put back in %2")
                    .arg(failed.join(QStringLiteral(", ")), installDir)};
    for (const QString &staging : stagingFolders)
        QDir(installDir + u'/' + staging).removeRecursively();
    if (!RemoveInstallJournal(installDir))
        return {InstallRecoveryOutcome::Failed,
                QStringLiteral("%1 cannot be removed").arg(InstallJournalPath(installDir))};
    return {InstallRecoveryOutcome::Restored,
            QStringLiteral("the interrupted update of %1 was undone: old files put back: %2; "
                           "added files removed: %3")
                .arg(installDir, restored.join(QStringLiteral(", ")),
                     removed.join(QStringLiteral(", ")))};
}

QStringList RemoveAbandonedStagingFolders(const QString &installDir)
{
    // Held, the folder is being installed into or recovered by another process.
    const InstallFolderLock lock(installDir);
    if (!lock.held() || QFileInfo::exists(InstallJournalPath(installDir)))
        return {};
    QStringList removed;
    const QStringList names =
        QDir(installDir)
            .entryList({StagingPrefix + u'*'},
                       QDir::Dirs | QDir::Hidden | QDir::NoSymLinks | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        const QString folder = installDir + u'/' + name;
        const InstallFolderLock unused(folder);
        if (unused.held() && QDir(folder).removeRecursively())
            removed << name;
    }
    return removed;
}

void RecoverInstallAtStart(char **argv)
{
    // The path the program was started from, read before any file is put back: afterwards the
    // running image may be a file that no longer has a name.
    const QString program = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    if (program.isEmpty())
        return;
    const QString installDir = QFileInfo(program).path();
    const InstallRecovery recovery = RecoverInterruptedInstall(installDir);
    if (recovery.outcome == InstallRecoveryOutcome::NothingToRecover) {
        const QStringList removed = RemoveAbandonedStagingFolders(installDir);
        if (!removed.isEmpty())
            ::setenv(RecoveryReportVariable,
                     QStringLiteral("the download folders %1 that interrupted updates left in %2 "
                                    "were removed")
                         .arg(removed.join(QStringLiteral(", ")), installDir)
                         .toUtf8()
                         .constData(),
                     1);
        return;
    }
    // The environment is what survives the start below.
    ::setenv(RecoveryReportVariable, recovery.report.toUtf8().constData(), 1);
    if (recovery.outcome != InstallRecoveryOutcome::Restored)
        return;
    // The code running now may be the new version's: the old one starts in its place.
    ::execv(QFile::encodeName(program).constData(), argv);
    ::setenv(RecoveryReportVariable,
             (recovery.report + QStringLiteral("; %1 could not be started again").arg(program))
                 .toUtf8()
                 .constData(),
             1);
}

QString TakeInstallRecoveryReport()
{
    const QString report = qEnvironmentVariable(RecoveryReportVariable);
    ::unsetenv(RecoveryReportVariable);
    return report;
}

}  // namespace qv
