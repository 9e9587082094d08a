// The program's main block: the start-up steps in their binding order. Each step relies on what
// the steps before it set up (folders and settings before the product settings).

#include "framework/core/AppEnvironment.h"
#include "framework/core/AppLifecycle.h"
#include "framework/core/HeapReuse.h"
#include "framework/core/MessageBoxes.h"
#include "framework/core/SystemSettings.h"
#include "framework/db/DataNexus.h"
#include "framework/errorreports/ErrorReports.h"
#include "framework/update/InstallJournal.h"
#include "framework/widgets/base/FormGlobals.h"
#include "framework/widgets/base/WindowRoutines.h"
#include "framework/widgets/program/AppMessageRelay.h"
#include "framework/widgets/program/TProgramUnits.h"
#include "framework/widgets/program/TfrmSplash.h"
#include "framework/widgets/reports/TDataExport.h"
#include "framework/widgets/services/AppExceptionHandler.h"
#include "framework/widgets/services/TApplication.h"
#include "framework/widgets/services/TDataExtra.h"
#include "framework/widgets/services/TDataSystem.h"
#include "framework/widgets/services/TMainThreadWatchdog.h"
#include "framework/widgets/update/OnlineUpdate.h"
#include "labels/ProductSettings.h"
#include "labels/ProductStartup.h"
#include "labels/TData.h"
#include "labels/TfrmMain.h"

#include <QApplication>
#include <QPointer>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// Without a display the toolkit would abort with a message about platform plugins; say plainly
// what is missing instead.
bool displayAvailable()
{
    return std::getenv("QT_QPA_PLATFORM") || std::getenv("DISPLAY") ||
           std::getenv("WAYLAND_DISPLAY");
}

// One line on standard error as each start-up step begins, so support (and the tests) can see
// the order and where a start that stalls stopped. Not translated: it is read by people who
// support the program, in any language.
void logStartupStep(const char *step)
{
    std::fprintf(stderr, "Start-up: %s\n", step);
    std::fflush(stderr);
}

// The exit status of a start that ended before its data was open (a folder that cannot be made,
// the connection given up, tables refused or not opened, a step that failed, or an end asked for
// meanwhile), so that a script can tell it from a normal end. A closed main window, a cancelled
// login and a restart into an update end with 0.
constexpr int StartNotCompleted = 1;

}  // namespace

int main(int argc, char **argv)
{
    // Before any other thread runs.
    qv::KeepFreedMemoryForReuse();
    // Before anything reads the program's other files: an update interrupted part-way is undone,
    // and the old version starts again whole.
    qv::RecoverInstallAtStart(argv);
    if (!displayAvailable()) {
        std::fputs(
            "Quorvel needs a graphical display, and none was found (neither DISPLAY nor "
            "WAYLAND_DISPLAY is set).\nStart it from a desktop session.\n",
            stderr);
        return 1;
    }
    qv::TApplication application(argc, argv);

    // 1. What the program's units set up before anything else; undone after step 12.
    logStartupStep("1 units");
    const qv::TProgramUnits units(QApplication::applicationDirPath() + QStringLiteral("/locale"));

    // 2.
    logStartupStep("2 version");
    qv::InitVersion();
    // 3.
    logStartupStep("3 environment");
    qv::InitAppEnvironment(QStringLiteral("Quorvel"), QStringLiteral("Quorvel"),
                           QStringLiteral("QV3"), QStringLiteral("QV3"),
                           QStringLiteral("qv3/QV3.INF"));
    // A folder that could not be created: nothing may be opened under it.
    if (qv::AppClosing) {
        logStartupStep("12 end");
        return StartNotCompleted;
    }
    // An update the start undid is logged once the log knows where to go.
    if (const QString recovery = qv::TakeInstallRecoveryReport(); !recovery.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(recovery));
        qv::SendErrorLog(qv::TraceText.text(), QStringLiteral("Update: ") + recovery);
    }
    QApplication::setApplicationDisplayName(qv::AppTitle);
    qv::SetRestartPreparation([] {
        qv::WriteProductIni();
        qv::WriteSystemIni();
    });

    // 5. The data modules in their order: the databases, the system module (look of the
    // controls, timers), the extra module (spelling), the export module (report exports and
    // mail), the product's defaults table last.
    logStartupStep("5 data modules");
    qv::TDataNexus dataNexus;
    qv::DataNexus = &dataNexus;
    qv::TDataSystem dataSystem;
    qv::DataSystem = &dataSystem;
    qv::TDataExtra dataExtra;
    qv::DataExtra = &dataExtra;
    qv::TDataExport dataExport;
    qv::DataExport = &dataExport;
    qv::TData data(dataNexus.dbApp);
    qv::Data = &data;
    // 6. What a step throws from here on ends start-up with the handler's box, never with an
    // abort.
    logStartupStep("6 product settings");
    const bool productReady = qv::RunStartupStep(&qv::InitProduct);
    // 7. Every window is a top-level window; the 0 is written back when the main window closes.
    logStartupStep("7 application type");
    qv::AppSystemSettings.ApplicationType = 0;

    // 8.
    logStartupStep("8 splash");
    qv::RunStartupStep(
        [] { qv::ShowSplash(QStringLiteral("Quorvel"), QString(), QStringLiteral("2022")); });
    // 9.
    QPointer<qv::TfrmMain> frmMain;
    // Set where start-up ends early by the user's choice or for an update, not for want of data.
    bool endedAsChosen = false;
    qv::RunStartupStep([productReady, &frmMain, &endedAsChosen] {
        if (!productReady)
            return;
        logStartupStep("9.1 database connection");
        if (!qv::ConnectAppDatabase(QStringLiteral("QV3"), false))
            return;
        logStartupStep("9.2 message relay");
        qv::StartMessageRelay();
        // 9.3 and 9.4: an update that needs the program started again ends start-up here.
        logStartupStep("9.3 update check");
        qv::StartupUpdateCheck(QString());
        if (qv::AppNeedsRestart) {
            endedAsChosen = true;
            return;
        }
        // 9.5 writes its progress into the splash window.
        logStartupStep("9.5 verification");
        if (qv::VerifyDataFiles(qv::frmSplash) != 1)
            return;
        logStartupStep("9.6 login");
        if (qv::Login() != qv::mrOk) {
            endedAsChosen = true;
            return;
        }
        logStartupStep("9.7 main window");
        frmMain = qv::CreateForm<qv::TfrmMain>();
        qv::SetMainForm(frmMain);
        qv::SetMainWindowCloser(&qv::RequestMainFormClose);
    });
    // 10. However the steps above ended.
    logStartupStep("10 splash freed");
    qv::FreeSplash();
    // 11. Without a main window there is nothing to run and the program ends at once.
    logStartupStep("11 message loop");
    const bool started = frmMain && !qv::AppClosing;
    if (started) {
        // A debugger's pause is not a frozen program.
        std::unique_ptr<qv::TMainThreadWatchdog> watchdog;
        if (!qv::DevelopmentRun)
            watchdog = std::make_unique<qv::TMainThreadWatchdog>();
        frmMain->show();
        qv::RunMainForm(*frmMain);
    }
    // The closed main window goes before the data modules it reads.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete frmMain;
    qv::SetMainWindowCloser(nullptr);
    qv::Data = nullptr;
    qv::DataExport = nullptr;
    qv::DataExtra = nullptr;
    qv::DataSystem = nullptr;
    qv::DataNexus = nullptr;
    logStartupStep("12 end");
    return started || endedAsChosen ? 0 : StartNotCompleted;
}
