#include "framework/widgets/base/DesktopLauncher.h"

#include "framework/core/Format.h"
#include "framework/core/Translation.h"

#include <QCoreApplication>
#include <QProcess>

namespace qv {

namespace {

// The exit codes of the xdg-utils launchers.
QString FailureOf(const QString &launcher, int exitCode)
{
    switch (exitCode) {
        case 2:
            return _("The file to open does not exist.");
        case 3:
            return _("No program is set up on this desktop to open it.");
        case 4:
            return _("The program set up on this desktop to open it failed.");
        default:
            return Format(_("%s ended with the code %d."), {launcher, exitCode});
    }
}

}  // namespace

void LaunchDesktopProgram(const QString &launcher, const QStringList &arguments,
                          std::function<void(const QString &reason)> failed)
{
    auto *process = new QProcess(QCoreApplication::instance());
    // The program the launcher starts shares our standard channels rather than pipes to us, so
    // it lives on unharmed when we end; what it says goes to the session's log.
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setStandardInputFile(QProcess::nullDevice());
    const auto outcome = [process, failed](const QString &reason) {
        process->disconnect();
        process->deleteLater();
        // A launcher still running when the program ends is stopped then; that is no failure.
        if (!reason.isEmpty() && !QCoreApplication::closingDown())
            failed(reason);
    };
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [launcher, outcome](QProcess::ProcessError error) {
                         if (error == QProcess::FailedToStart)
                             outcome(Format(_("%s cannot be started: it is not installed (package "
                                              "xdg-utils)."),
                                            {launcher}));
                     });
    QObject::connect(process, &QProcess::finished, process,
                     [launcher, outcome](int exitCode, QProcess::ExitStatus status) {
                         if (status == QProcess::CrashExit)
                             outcome(Format(_("%s stopped before it had finished."), {launcher}));
                         else
                             outcome(exitCode == 0 ? QString() : FailureOf(launcher, exitCode));
                     });
    process->start(launcher, arguments);
}

}  // namespace qv
