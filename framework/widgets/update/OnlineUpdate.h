#pragma once

#include "framework/update/WebUpdate.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace qv {

class TUpdateWizard;

// The answers of RunOnlineUpdate.
inline constexpr int UpdateWizardRan = 0;
inline constexpr int UpdateNotOnline = 1;
inline constexpr int UpdateNoNewVersion = 2;
inline constexpr int UpdateFailed = 4;
inline constexpr int UpdateProgramRunsTwice = 5;

// The last update run's answer whether the program must be started again; the main block then
// does not open the main window.
extern bool AppNeedsRestart;

// What an update run asks of the machine; replaceable for the tests. Empty members take the real
// ones: IsOnline, CountOwnProcesses, FetchUpdateControl, the key built in, the program's own
// version and folder, the wizard shown modally, and the new version started with this program's
// arguments once this program has ended (StartWhenEnded).
struct TUpdateRunEnvironment {
    std::function<bool()> isOnline;
    std::function<int()> countOwnProcesses;
    UpdateControlFetch fetch;
    std::optional<QByteArray> publicKey;
    QString currentVersion;
    QString installDir;
    std::function<void(TUpdateWizard &)> execWizard;
    std::function<void(const QString &program)> startProgram;
};
void SetUpdateRunEnvironment(TUpdateRunEnvironment environment);

// Whether the update server offers a newer version; with `compareNumbers` only one whose
// VersionTextToNumber is higher. False when offline.
bool IsNewVersionAvailable(bool compareNumbers);

// Ends the TAB-separated processes of `processList` that run, then shows the wizard. 0, or 4
// when it failed (logged to the error log; the wizard's last page told the user).
int RunUpdateWizard(TsWebUpdate &update, const QString &processList);

// One update run in a mode; the result code above. A check (modes 0 and 1) never offers a version
// older than the running one; the Unconditional Update (mode 2) installs one only after the user,
// told both versions, said Yes.
int RunOnlineUpdate(const QString &processList, UpdateType mode);

// RunOnlineUpdate, then the text of its result in an information box (none for 0); a control file
// refused is said as the wizard says it, and why it was refused goes to the log.
void CheckForUpdates(const QString &processList, UpdateType mode);

// At start-up: when "Check for Updates" is on, the machine is online and a newer version is
// offered, CheckForUpdates in mode 0. Silent otherwise.
void StartupUpdateCheck(const QString &processList);

}  // namespace qv
