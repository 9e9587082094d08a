#pragma once

#include "framework/update/InstallJournal.h"
#include "framework/update/UpdateControl.h"

#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <optional>

namespace qv {

enum class UpdateInstallError {
    None,
    NotWritable,    // this user may not replace the program's files (an install owned by root)
    BackupFailed,   // the old files could not be kept aside; nothing was changed
    ReplaceFailed,  // a new file could not take its place; the old files were put back
};

struct UpdateInstallResult {
    UpdateInstallError error = UpdateInstallError::None;
    QString fileName;  // the file it failed on
};

// The staging folder's template for QTemporaryDir: inside the program's folder, so the new files
// can take their places by rename on the same file system.
QString UpdateStagingTemplate(const QString &installDir);

// The staging folder of one update, held while the object lives so that a start of the program
// meanwhile does not take it for one an interrupted update left (RemoveAbandonedStagingFolders),
// and removed with it unless kept.
class UpdateStagingFolder {
public:
    explicit UpdateStagingFolder(const QString &installDir);
    ~UpdateStagingFolder();
    UpdateStagingFolder(const UpdateStagingFolder &) = delete;
    UpdateStagingFolder &operator=(const UpdateStagingFolder &) = delete;

    bool isValid() const;
    QString path() const;
    // Left for the next start, which needs the old files inside to undo an installation cut
    // short.
    void keep();

private:
    // Let go only once the folder is gone.
    std::optional<InstallFolderLock> m_hold;
    std::optional<QTemporaryDir> m_folder;
};

// Whether this user may replace every file of the update in `installDir`: the folders that will
// hold them must be writable (a rename needs the folder, not the file).
bool CanReplaceInstall(const QString &installDir, const QList<UpdateFile> &files);

// Moves the downloaded and verified files of `stagingDir` into `installDir`. The old files are
// first linked aside into the staging folder; each new file then replaces its old one by rename,
// so every file is always whole; when one rename fails the old files are put back. A replaced
// file keeps the old one's permissions. The staging folder (with the old files) is the caller's
// to remove.
UpdateInstallResult InstallStagedFiles(const QString &installDir, const QString &stagingDir,
                                       const QList<UpdateFile> &files);

}  // namespace qv
