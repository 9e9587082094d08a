#pragma once

#include <QString>

namespace qv {

// A folder the backup can write to on this computer: an absolute path here that is not a file.
// It need not exist yet. Settings carried over from a Windows installation ("D:\Backup\", "C:\")
// name no folder here.
bool IsUsableBackupFolder(const QString &folder);

// The folder is the other one or lies inside it, links followed, whether or not it exists yet.
bool LiesInsideFolder(const QString &folder, const QString &otherFolder);

// The backup folder offered when "Backup Dir" names none here: the user's home folder.
QString DefaultBackupFolder();

}  // namespace qv
