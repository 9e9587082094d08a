#pragma once

#include <QString>

namespace qv {

// Renames in one step, replacing what `to` names; false when the system refused.
bool RenamePath(const QString &from, const QString &to);

// Makes the renames and removals in a folder durable; false when it could not.
bool SyncFolder(const QString &folder);

}  // namespace qv
