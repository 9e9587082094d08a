#include "framework/core/AppLifecycle.h"

#include "framework/core/AppEnvironment.h"
#include "framework/core/Translation.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSocketNotifier>

#include <sys/socket.h>
#include <unistd.h>
#include <csignal>
#include <optional>
#include <utility>

namespace qv {

bool AppClosing = false;

namespace {

std::function<void()> mainWindowCloser;
std::function<void()> restartPreparation;

struct TWaitingStart {
    QString program;
    QStringList arguments;
};
std::optional<TWaitingStart> startAtTheEnd;

// The write end is used from the signal handler, where only async-signal-safe calls are allowed.
int signalPipe[2] = {-1, -1};

void onTerminationSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[0], &byte, 1);
}

// Leaves every running event loop, modal ones included (quit() would be ignored before the main
// loop runs); the queued exit also ends the next loop that starts, so a window opened after a
// fatal stop closes at once.
void endEventLoops()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    QCoreApplication::exit(0);
    QMetaObject::invokeMethod(
        app, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

}  // namespace

void SetMainWindowCloser(std::function<void()> closer)
{
    mainWindowCloser = std::move(closer);
}

void CloseMainWindow()
{
    if (mainWindowCloser)
        mainWindowCloser();
    else
        RequestTermination();
}

void RequestTermination()
{
    AppClosing = true;
    if (mainWindowCloser)
        mainWindowCloser();
    endEventLoops();
}

bool WaitForDatabaseRequested(const QStringList &arguments)
{
    return arguments.contains(QLatin1String(WaitForDatabaseArgument), Qt::CaseInsensitive);
}

void SetRestartPreparation(std::function<void()> prepare)
{
    restartPreparation = std::move(prepare);
}

void RestartProgram()
{
    if (restartPreparation)
        restartPreparation();
    QProcess::startDetached(QCoreApplication::applicationFilePath(),
                            {QLatin1String(WaitForDatabaseArgument)});
    CloseMainWindow();
}

void StartWhenEnded(const QString &program, const QStringList &arguments)
{
    startAtTheEnd = TWaitingStart{program, arguments};
    if (mainWindowCloser)
        mainWindowCloser();
}

void StartProgramWaitingForTheEnd()
{
    if (const std::optional<TWaitingStart> waiting = std::exchange(startAtTheEnd, std::nullopt))
        QProcess::startDetached(waiting->program, waiting->arguments);
}

TerminationSignals::TerminationSignals(QObject *parent) : QObject(parent)
{
    // Close-on-exec: a program started from here (a mail program, the restarted program) must
    // not hold this program's ends.
    if (signalPipe[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0)
        return;
    m_notifier = new QSocketNotifier(signalPipe[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::drain);

    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    // SIGHUP follows SIGTERM at the end of a desktop session and comes alone when the terminal the
    // program was started from closes: left to its default, it would end the program mid-close.
    for (int signalNumber : {SIGTERM, SIGINT, SIGHUP}) sigaction(signalNumber, &action, nullptr);
}

TerminationSignals::~TerminationSignals()
{
    for (int signalNumber : {SIGTERM, SIGINT, SIGHUP}) std::signal(signalNumber, SIG_DFL);
}

void TerminationSignals::drain()
{
    char bytes[16];
    [[maybe_unused]] const ssize_t read = ::read(signalPipe[1], bytes, sizeof bytes);
    emit terminationRequested();
}

}  // namespace qv
