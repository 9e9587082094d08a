#pragma once

#include <QString>

namespace qv {

// Set once by InitAppEnvironment and never changed. Folders end with "/".
extern QString AppTitle;
extern QString AppDisplayName;
extern QString ApplicationCode;
extern QString UpdateFileName;
extern QString ExeFolder;
extern QString DataDir;
extern QString UserDataDir;
extern QString TempFolder;
// True when the program runs under a debugger: data then stays beside the executable.
extern bool DevelopmentRun;

// Prepares the program's folders and loads the system settings, before any window exists:
// reads "Sys.ini" beside the executable, creates the data folder (common application data +
// "Zubrintek/<executable name>/", or the executable's folder), the user folder and its "Temp"
// folder, and reads "AppSystem.ini". A folder that cannot be created is reported and ends the
// program (AppClosing is set).
void InitAppEnvironment(const QString &title, const QString &displayName,
                        const QString &legacyIniBase, const QString &applicationCode,
                        const QString &updateFileName);

struct ExecutableBase {
    QString folder;  // with a trailing "/"
    QString name;    // the file name up to its first "."
};
// Splits an executable's path. Only the file name is cut at its first ".", so a dot in a folder
// name (/home/u/.local/bin/QV3) does not cut the path short.
ExecutableBase SplitExecutablePath(const QString &executablePath);

// The TracerPid line of /proc/<pid>/status: non-zero when a debugger is attached.
bool IsTracedStatus(const QByteArray &procStatus);

}  // namespace qv
