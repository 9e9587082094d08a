#pragma once

#include <QObject>
#include <QStringList>

#include <functional>

class QSocketNotifier;

namespace qv {

// Set by every fatal stop; windows and the main block read it to stop opening things.
extern bool AppClosing;

// The main window registers how it closes normally (its close writes the settings files);
// nullptr when it is gone.
void SetMainWindowCloser(std::function<void()> closer);
// Closes the main window as if the user had; before there is one, ends start-up as a fatal stop.
void CloseMainWindow();
// A fatal stop never ends the program on the spot: it marks AppClosing, closes the main window
// and lets the message loop end once it runs, so code after the call still runs.
void RequestTermination();

// The first argument that asks a new instance to wait for the database its predecessor is still
// releasing. It begins with "/", so the server-address rule of the command line ignores it.
inline constexpr const char *WaitForDatabaseArgument = "/waitdb";
bool WaitForDatabaseRequested(const QStringList &arguments);

// What must happen before a restart so the new instance finds everything settled: the product
// registers writing both settings files.
void SetRestartPreparation(std::function<void()> prepare);
// Writes the settings, starts a new instance of the program (which waits for the database), then
// closes the main window.
void RestartProgram();

// Has `program` started with `arguments` once this program has ended, so that the new instance
// finds the settings written and the data let go (the single-user database opens only once), and
// closes the main window as the user would. Before there is a main window nothing is closed:
// start-up ends by itself.
void StartWhenEnded(const QString &program, const QStringList &arguments);
// The program's last end step, once everything else has let go: starts what StartWhenEnded named.
void StartProgramWaitingForTheEnd();

// Turns SIGTERM, SIGINT and SIGHUP into a Qt signal on the main thread, so a logout, a closed
// terminal or `kill` closes the program the normal way and its settings are written.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

signals:
    void terminationRequested();

private:
    void drain();

    QSocketNotifier *m_notifier = nullptr;
};

}  // namespace qv
