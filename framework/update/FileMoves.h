#pragma once

#include <QString>

namespace qv {

// Renames in one step, replacing what `to` names; false when the system refused.
bool RenamePath(const QString &from, const QString &to);

// Removes the folders on the way from `root` to `relative` (a path under it) that are empty, the
// innermost first; `root` itself stays. What an installation made for a file it took back.
void RemoveEmptyFoldersOf(const QString &root, const QString &relative);

// Makes the renames and removals in a folder durable; false when it could not.
bool SyncFolder(const QString &folder);

}  // namespace qv
