#pragma once

#include <QString>

namespace qv {

// A folder the backup can write to on this computer: an absolute path here that is not a file.
// It need not exist yet. Settings carried over from a Windows installation ("D:\Backup\", "C:\")
// name no folder here.
bool IsUsableBackupFolder(const QString &folder);

// The folder is the other one or lies inside it, whether or not it exists yet, by whatever road:
// links followed, and a bind mount of the other folder told by its device and inode.
bool LiesInsideFolder(const QString &folder, const QString &otherFolder);

// Both names reach one existing file (the same device and inode): through a link, a hard link or
// a bind mount of its folder.
bool IsSameFile(const QString &path, const QString &otherPath);

// The backup folder offered when "Backup Dir" names none here: the user's home folder.
QString DefaultBackupFolder();

}  // namespace qv
