/*
 * Runs a database backup on request: it checks the target folder, offers to create a missing one,
 * copies the tables with a progress window and reports the outcome in a box.
 * BackupApplicationDatabase takes the folder from the settings or from a chooser and hands the
 * application database to BackupDatabase. Questions go through a replaceable TBackupQuestions,
 * falling back to the platform's boxes. A file-wide flag, held by RunningBackup, turns away a
 * second backup while one runs.
 */
#include "framework/widgets/program/DatabaseBackupCommand.h"

#include "framework/core/AppEnvironment.h"
#include "framework/core/BackupFolder.h"
#include "framework/core/Format.h"
#include "framework/core/MessageBoxes.h"
#include "framework/core/SystemSettings.h"
#include "framework/core/TextRoutines.h"
#include "framework/core/Translation.h"
#include "framework/db/DataNexus.h"
#include "framework/db/DatabaseBackup.h"
#include "framework/widgets/base/WindowRoutines.h"
#include "framework/widgets/dialogs/TMessageDialog.h"
#include "framework/widgets/dialogs/TdlgProgress.h"
#include "framework/widgets/windows/TsBaseForm.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace qv {

namespace {

// Not owned; SetBackupQuestions sets or clears it.
TBackupQuestions *InstalledQuestions = nullptr;
// Both commands return at once while it is set; only RunningBackup sets and clears it.
bool BackupRunning = false;

TBackupQuestions &Questions()
{
    static PlainBackupQuestions plain;
    // The plain questions are made on first use and answer whenever none are installed.
    return InstalledQuestions ? *InstalledQuestions : plain;
}

// Marks the one backup that runs; never throws.
class RunningBackup {
public:
    RunningBackup() { BackupRunning = true; }
    // Also runs when an exception leaves BackupDatabase, so a later backup is not turned away for
    // good.
    ~RunningBackup() { BackupRunning = false; }
    RunningBackup(const RunningBackup &) = delete;
    RunningBackup &operator=(const RunningBackup &) = delete;
};

// The copy would overwrite the database it reads: the folder is the database file's folder or lies
// inside it, or its backup file is the database file under a second name (a hard link), by
// whatever road the folder reaches them. A server's or an in-memory database has no file here.
bool OverwritesSource(TDatabase &source, const QString &backupFolder)
{
    // Databases of other engines are never refused by this check.
    if (source.engine() != TEngine::SQLite)
        return false;
    const QFileInfo file(source.connection().databaseName());
    // A name with no file behind it, such as an in-memory database, has nothing to overwrite.
    if (!file.exists())
        return false;
    return LiesInsideFolder(backupFolder, file.absolutePath()) ||
           IsSameFile(BackupDatabasePath(backupFolder), file.absoluteFilePath());
}

}  // namespace

TBackupQuestions::Answer PlainBackupQuestions::askCreateFolder(const QString &question)
{
    QMessageBox box(MainForm());
    box.setIcon(QMessageBox::Question);
    // Plain text keeps a folder name from being read as markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(question);
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    CaptionStandardButtons(box);
    box.setDefaultButton(QMessageBox::Yes);
    switch (box.exec()) {
        case QMessageBox::Yes:
            return Answer::Yes;
        case QMessageBox::No:
            return Answer::No;
        // Cancel, and closing the box with Escape or the title bar, end up here.
        default:
            return Answer::Cancel;
    }
}

QString PlainBackupQuestions::chooseFolder(const QString &suggested)
{
    // The chooser returns an empty string when cancelled, which the caller takes as giving up.
    return QFileDialog::getExistingDirectory(MainForm(), _("Backup Directory"), suggested);
}

void SetBackupQuestions(TBackupQuestions *questions)
{
    InstalledQuestions = questions;
}

void BackupDatabase(TDatabase &source, const QString &backupFolder)
{
    if (BackupRunning)
        return;
    // Checked before a missing folder is created, so a refused folder is never made.
    if (OverwritesSource(source, backupFolder)) {
        ShowErrorBox(_("Backup"),
                     Format(_("The backup cannot go to %s: the copy would overwrite the database "
                              "it reads."),
                            {backupFolder}),
                     true);
        return;
    }
    if (!QDir(backupFolder).exists()) {
        const QString question =
            Format(_("Directory %s does not exist, do you want to create this directory? "),
                   {backupFolder}) +
            _("(You should reply No if the server does not run on this machine, ") +
            _("as creating the directory only works locally.)");
        // No and Cancel both end the command without a backup.
        if (Questions().askCreateFolder(question) != TBackupQuestions::Answer::Yes)
            return;
        // mkpath also creates every missing parent folder.
        if (!QDir().mkpath(backupFolder)) {
            ShowErrorBox(_("Backup"),
                         Format(_("Directory %s could not be created."), {backupFolder}), true);
            return;
        }
    }
    RunningBackup running;
    // The progress window is sized by the number of tables to copy.
    TdlgProgress progress(MainForm(), backupFolder, int(BackupTableNames(source).size()));
    progress.show();
    QElapsedTimer elapsed;
    elapsed.start();
    // Only EBackupFailure is caught here; any other exception leaves the function, and the
    // progress window and the running mark are undone on the way out.
    try {
        const TBackupResult result = BackupDatabaseTo(source, backupFolder, progress);
        progress.repaint();
        // A backup that was not replaced is the one there before, if there was one.
        const TBackupEnd end = result.replaced ? TBackupEnd::Replaced
                               : QFile::exists(BackupDatabasePath(backupFolder))
                                   ? TBackupEnd::PreviousKept
                                   : TBackupEnd::NoneMade;
        const QString summary =
            progress.summary().text(result.tablesCopied, end, elapsed.elapsed());
        progress.finish();
        progress.close();
        ShowInfoBox(_("Backup"), summary, false);
    } catch (const EBackupFailure &failure) {
        // The folder or the medium refused the backup: the shop's matter, not the program's.
        progress.finish();
        progress.close();
        ShowErrorBox(
            _("Backup"),
            Format(_("No backup could be made in %s: %s"), {backupFolder, failure.message()}),
            true);
    }
}

void BackupApplicationDatabase()
{
    if (BackupRunning)
        return;
    QString folder = AppSystemSettings.BackupDir;
    if (!IsUsableBackupFolder(folder)) {
        // A stored folder that cannot be used is replaced by the user's choice; cancelling ends
        // the command.
        folder = Questions().chooseFolder(DefaultBackupFolder());
        if (folder.isEmpty())
            return;
        folder = AddBackslash(folder);
        // The chosen folder is kept in the settings, so the next backup goes there without asking.
        AppSystemSettings.BackupDir = folder;
    }
    // This check applies to every engine, unlike OverwritesSource, which looks only at a SQLite
    // file.
    if (LiesInsideFolder(folder, DataDir)) {
        ShowErrorBox(_("Backup"),
                     Format(_("The backup cannot go to %s: it is the data folder or lies inside "
                              "it, where the copy would overwrite the database it reads."),
                            {folder}),
                     true);
        return;
    }
    BackupDatabase(DataNexus->dbApp, folder);
}

}  // namespace qv
