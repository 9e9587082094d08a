#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace qv {

// One file of an installation under way, by paths relative to the program's folder: where it
// goes, where its old copy was set aside (empty when the installation adds it) and the new file
// that takes its place.
struct InstallJournalEntry {
    QString target;
    QString oldCopy;
    QString newFile;

    bool operator==(const InstallJournalEntry &) const = default;
};

// The journal of an installation in the program's folder. It exists from just before the first
// file is replaced until every new file is in place, so finding it at a start means the
// installation was interrupted.
QString InstallJournalPath(const QString &installDir);

// Writes the journal atomically and flushed to disk; false with the reason in error.
bool WriteInstallJournal(const QString &installDir, const QList<InstallJournalEntry> &entries,
                         QString &error);

// Removes the journal and makes the removal durable; false when it is still there.
bool RemoveInstallJournal(const QString &installDir);

// Holds a folder: the program's for one installation or recovery, so that a copy of the program
// starting meanwhile does not undo an installation that is still running, or an update's staging
// folder while it is in use, so that such a start does not take it for one left behind. The hold
// ends with the object, or with the process however it ends.
class InstallFolderLock {
public:
    explicit InstallFolderLock(const QString &installDir);
    ~InstallFolderLock();
    InstallFolderLock(const InstallFolderLock &) = delete;
    InstallFolderLock &operator=(const InstallFolderLock &) = delete;

    bool held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

// Puts an interrupted installation back to the version before it. Found a journal: every file
// that had an old copy gets it back, every file the installation added is removed with the
// folders that are then left empty, the staging folder and then the journal are removed. Each
// step can be repeated, so a recovery that is itself interrupted is finished at the next start.
enum class InstallRecoveryOutcome {
    NothingToRecover,
    Restored,
    Busy,    // an installation is running in another process
    Failed,  // the journal could not be read or a file not put back; the journal stays
};

struct InstallRecovery {
    InstallRecoveryOutcome outcome = InstallRecoveryOutcome::NothingToRecover;
    QString report;  // what was done or what failed, for the log
};

InstallRecovery RecoverInterruptedInstall(const QString &installDir);

// Removes the staging folders that updates cut short (a download killed or interrupted) left in
// the program's folder: those no update holds, when no installation runs or waits to be undone.
// The names of the folders removed.
QStringList RemoveAbandonedStagingFolders(const QString &installDir);

// At the program's start: recovers an interrupted installation of the program's own folder and,
// when old files were put back, starts the program again from them (it does not return then), so
// the version that runs is whole; with nothing to recover, removes the staging folders updates
// left. What was done waits for TakeInstallRecoveryReport in the program that runs on.
void RecoverInstallAtStart(char **argv);

// What the recovery at start did or could not do, for the log; empty when it found nothing. Once
// taken it is gone.
QString TakeInstallRecoveryReport();

}  // namespace qv
