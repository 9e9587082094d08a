#pragma once

#include "framework/update/UpdateControl.h"

#include <QList>
#include <QString>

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
