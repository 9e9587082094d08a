#pragma once

#include <QString>

namespace qv {

// Processes are matched by their executable: its file name (without folder) or its full path
// equals `name`, letters compared without regard to case. The executable's path comes from
// /proc/<pid>/exe, or the first word of the command line where that cannot be read.

bool IsProcessRunning(const QString &name);

// Sends SIGTERM to every matching process but this one; whether the last signal was delivered
// (false when none matched).
bool KillProcessByName(const QString &name);

// How many processes run an executable of the same file name as `executable` (or that path).
int CountProcessesLike(const QString &executable);

// How many processes run this program's executable, this one included: 2 or more means another
// copy runs.
int CountOwnProcesses();

}  // namespace qv
