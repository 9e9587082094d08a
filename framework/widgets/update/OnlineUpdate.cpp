/*
 * Runs the program's online update. A run checks that the machine is online, then asks for the
 * update control file while a TUpdateCheckWindow is shown. From the mode and the version offered
 * it decides whether to show the TUpdateWizard, and afterwards starts the new program if the user
 * chose that. Every dependency on the machine goes through Environment, whose empty members fall
 * back to the real functions. runOnlineUpdate gives a code and an optional failure text:
 * RunOnlineUpdate passes on only the code, while CheckForUpdates turns both into an information
 * box.
 */
#include "framework/widgets/update/OnlineUpdate.h"

#include "framework/core/AppLifecycle.h"
#include "framework/core/MessageBoxes.h"
#include "framework/core/SystemSettings.h"
#include "framework/core/Translation.h"
#include "framework/errorreports/ErrorReports.h"
#include "framework/net/NetworkInfo.h"
#include "framework/update/ProcessRoutines.h"
#include "framework/update/UpdateHttp.h"
#include "framework/widgets/base/FormGlobals.h"
#include "framework/widgets/update/TUpdateCheckWindow.h"
#include "framework/widgets/update/TUpdateWizard.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>
#include <exception>
#include <utility>

namespace qv {

// Cleared by every run that gets past the check, then set after the wizard from what it installed.
bool AppNeedsRestart = false;

namespace {

// Starts empty, so each hook uses the real function until SetUpdateRunEnvironment fills it.
TUpdateRunEnvironment Environment;

bool online()
{
    return Environment.isOnline ? Environment.isOnline() : IsOnline();
}

std::unique_ptr<TsWebUpdate> makeUpdate()
{
    // Each call builds a new TsWebUpdate for the update file address. The fetch, the key and the
    // current version come from Environment where they are set.
    return std::make_unique<TsWebUpdate>(
        GetUpdateFileURL(),
        Environment.fetch ? Environment.fetch : UpdateControlFetch(FetchUpdateControl),
        Environment.publicKey.value_or(BuiltInUpdatePublicKey()),
        Environment.currentVersion.isEmpty() ? ProgramVersionText() : Environment.currentVersion);
}

QString installDir()
{
    return Environment.installDir.isEmpty() ? QCoreApplication::applicationDirPath()
                                            : Environment.installDir;
}

bool needsRestart(TsWebUpdate &update, bool installed)
{
    // True only when the wizard installed something and a control file is present that asks for a
    // restart.
    return installed && update.control() && update.control()->restart;
}

// What went wrong in an update run, for the people who support the program: on standard error
// (the desktop session's log, kept even without a report server) and in the error log.
void logUpdateFailure(const QString &what)
{
    const QString line = QStringLiteral("Update: ") + what;
    // Flushed at once so the line reaches the session log even if the program ends right after.
    std::fprintf(stderr, "%s\n", qPrintable(line));
    std::fflush(stderr);
    SendErrorLog(TraceText.text(), line);
}

// Why the control file was refused, for the log.
QString refusal(const TsWebUpdate &update)
{
    return QStringLiteral("the control file at %1 was refused: %2")
        .arg(update.address(), UpdateControlErrorText(update.controlError()));
}

// The Unconditional Update installs an older version only when the user, told both versions,
// says so: an old signed control file served again must not roll the program back unasked.
bool olderVersionAccepted(const TsWebUpdate &update)
{
    return !update.offersOlderVersion() ||
           ShowConfirmBox(_("Zubrintek Internet Update"),
                          QString(_("Version %1 is older than the installed version %2. Do you "
                                    "wish to install the older version?"))
                              .arg(update.newVersionInfo(), update.curVersionInfo()),
                          false) == mrYes;
}

// The result of an update run, and for an error, what the box says instead of "Unknown Error."
struct TUpdateRun {
    TUpdateRun(int code, QString failure = {}) : code(code), failure(std::move(failure)) {}
    int code;
    QString failure;
};

// The checks run in this order: online, then the control file (which the user can cancel), then
// what the mode allows. FullUpdate goes to the wizard even when nothing newer is offered, and the
// wizard itself reports a refused control file. The other modes stop early when nothing newer is
// offered.
TUpdateRun runOnlineUpdate(const QString &processList, UpdateType mode)
{
    if (!online())
        return {UpdateNotOnline};
    try {
        std::unique_ptr<TsWebUpdate> update;
        {
            const TUpdateCheckWindow asking;
            update = makeUpdate();
            update->control();
            // Ended by the user: there is nothing to tell.
            if (asking.cancelled())
                return {UpdateWizardRan};
        }
        update->appUpdateType = mode;
        AppNeedsRestart = false;
        if (mode == UpdateType::FullUpdate) {
            if (olderVersionAccepted(*update))
                RunUpdateWizard(*update, processList);
            return {UpdateWizardRan};
        }
        if (!update->newVersionAvailable()) {
            // A server that cannot be reached offers nothing; a control file that does not verify
            // is an attack or a fault of the server, never "no updates".
            const UpdateControlError error = update->controlError();
            // Any other control error goes to the log, and its text replaces the generic error in
            // the box.
            if (error == UpdateControlError::None || error == UpdateControlError::Unreachable)
                return {UpdateNoNewVersion};
            logUpdateFailure(refusal(*update));
            return {UpdateFailed, UpdateControlFailureText(error)};
        }
        // The comparison is <=, so an equal version counts as nothing new in MajorUpdate.
        if (mode == UpdateType::MajorUpdate && VersionTextToNumber(update->newVersionInfo()) <=
                                                   VersionTextToNumber(update->curVersionInfo()))
            return {UpdateNoNewVersion};
        const int copies =
            Environment.countOwnProcesses ? Environment.countOwnProcesses() : CountOwnProcesses();
        // Two or more means another copy is running besides this one, and the wizard is not
        // started.
        if (copies >= 2)
            return {UpdateProgramRunsTwice};
        RunUpdateWizard(*update, processList);
        return {UpdateWizardRan};
    } catch (const std::exception &) {
        return {UpdateFailed};
    }
}

}  // namespace

void SetUpdateRunEnvironment(TUpdateRunEnvironment environment)
{
    // Replaces every hook at once; any member left empty goes back to the real function.
    Environment = std::move(environment);
}

bool IsNewVersionAvailable(bool compareNumbers)
{
    // Unlike a run, this ignores cancellation and control file errors: any reason why nothing new
    // is available gives false.
    if (!online())
        return false;
    std::unique_ptr<TsWebUpdate> update;
    {
        const TUpdateCheckWindow asking;
        update = makeUpdate();
        update->control();
    }
    if (!update->newVersionAvailable())
        return false;
    return !compareNumbers || VersionTextToNumber(update->newVersionInfo()) >
                                  VersionTextToNumber(update->curVersionInfo());
}

int RunUpdateWizard(TsWebUpdate &update, const QString &processList)
{
    // Names are split at tabs and empty names are dropped, so "a\t\tb" ends a and b if they are
    // running.
    for (const QString &name : processList.split(u'\t', Qt::SkipEmptyParts)) {
        if (IsProcessRunning(name))
            KillProcessByName(name);
    }
    TUpdateWizard wizard(update, installDir());
    if (Environment.execWizard)
        Environment.execWizard(wizard);
    else
        wizard.exec();
    // Set from this wizard's outcome before any restart is started.
    AppNeedsRestart = needsRestart(update, wizard.installed());
    if (wizard.installed() && wizard.restartChosen()) {
        // The program is looked for in installDir under this executable's file name, so an install
        // folder set by Environment starts the copy that is there.
        const QString program =
            installDir() + u'/' + QFileInfo(QCoreApplication::applicationFilePath()).fileName();
        if (Environment.startProgram)
            Environment.startProgram(program);
        else
            StartWhenEnded(program, QCoreApplication::arguments().mid(1));
    }
    // A failure is logged only when the wizard has failure text and was not cancelled. If there is
    // no control file, the log gets the refusal reason rather than the wizard's text.
    if (wizard.failure().isEmpty() || wizard.cancelled())
        return 0;
    logUpdateFailure(update.control() ? wizard.failure() : refusal(update));
    return UpdateFailed;
}

int RunOnlineUpdate(const QString &processList, UpdateType mode)
{
    return runOnlineUpdate(processList, mode).code;
}

void CheckForUpdates(const QString &processList, UpdateType mode)
{
    const TUpdateRun run = runOnlineUpdate(processList, mode);
    const QString heading = _("Zubrintek Internet Update");
    switch (run.code) {
        case UpdateWizardRan:
            return;
        case UpdateNotOnline:
            ShowInfoBox(heading, _("No Internet"), false);
            return;
        case UpdateNoNewVersion:
            ShowInfoBox(heading, _("There are no updates available."), false);
            return;
        case UpdateProgramRunsTwice:
            ShowInfoBox(
                heading + u'\n' + _("An update is available."),
                QString(_("Setup has detected that \"%1\" is currently running."))
                        .arg(QFileInfo(QCoreApplication::applicationFilePath()).fileName()) +
                    u' ' + _("Please close all instances of it now and try again."),
                false);
            return;
        default:
            // UpdateFailed and any other code end up here: the run's failure text, or the generic
            // message when the run gave none.
            ShowInfoBox(heading, run.failure.isEmpty() ? _("Unknown Error.") : run.failure, false);
            return;
    }
}

void StartupUpdateCheck(const QString &processList)
{
    // The setting is tested first, so a user who turned checks off causes no network access. The
    // run then asks the server again in MajorUpdate mode.
    if (AppSystemSettings.CheckForUpdates && online() && IsNewVersionAvailable(true))
        CheckForUpdates(processList, UpdateType::MajorUpdate);
}

}  // namespace qv
