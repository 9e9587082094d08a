// The program's main block: the start-up steps in their binding order. Each step relies on what
// the steps before it set up (folders and settings before the product settings).

#include "framework/core/AppEnvironment.h"
#include "framework/core/AppLifecycle.h"
#include "framework/core/MessageBoxes.h"
#include "framework/core/SystemSettings.h"
#include "framework/core/Translation.h"
#include "framework/widgets/PlainMessageBoxPresenter.h"
#include "labels/ProductSettings.h"
#include "labels/ProductStartup.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

namespace {

// Without a display the toolkit would abort with a message about platform plugins; say plainly
// what is missing instead.
bool displayAvailable()
{
    return std::getenv("QT_QPA_PLATFORM") || std::getenv("DISPLAY") ||
           std::getenv("WAYLAND_DISPLAY");
}

}  // namespace

int main(int argc, char **argv)
{
    if (!displayAvailable()) {
        std::fputs("Quorvel needs a graphical display, and none was found (neither DISPLAY nor "
                   "WAYLAND_DISPLAY is set).\nStart it from a desktop session.\n",
                   stderr);
        return 1;
    }
    QApplication application(argc, argv);

    // 1. What the program's units set up before anything else.
    qv::RegisterTextDomains(QApplication::applicationDirPath() + QStringLiteral("/locale"));
    qv::PlainMessageBoxPresenter messageBoxes;
    qv::SetMessageBoxPresenter(&messageBoxes);
    qv::TerminationSignals terminationSignals;
    QObject::connect(&terminationSignals, &qv::TerminationSignals::terminationRequested,
                     &qv::CloseMainWindow);

    // 2.
    qv::InitVersion();
    // 3.
    qv::InitAppEnvironment(QStringLiteral("Quorvel"), QStringLiteral("Quorvel"),
                           QStringLiteral("QV3"), QStringLiteral("QV3"),
                           QStringLiteral("qv3/QV3.INF"));
    // A folder that could not be created: nothing may be opened under it.
    if (qv::AppClosing)
        return 0;
    QApplication::setApplicationDisplayName(qv::AppTitle);
    qv::SetRestartPreparation([] {
        qv::WriteProductIni();
        qv::WriteSystemIni();
    });

    // 4. and 5. The data modules come with the database and window layers.
    // 6.
    qv::InitProduct();
    // 7. Every window is a top-level window; the 0 is written back when the main window closes.
    qv::AppSystemSettings.ApplicationType = 0;

    // The splash window, the database connection, the data verification, the login and the main
    // window come with their own layers. Without a main window the message loop has nothing to
    // run, so the program ends here.
    return 0;
}
