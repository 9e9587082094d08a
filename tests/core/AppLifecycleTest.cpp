#include <gtest/gtest.h>

#include "framework/core/AppLifecycle.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <csignal>

#include <fcntl.h>
#include <signal.h>

using namespace qv;

namespace {

// Runs the event loop until it is quit or a second has passed; true when it was quit.
bool loopEndsByItself()
{
    bool timedOut = false;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, [&] {
        timedOut = true;
        QCoreApplication::quit();
    });
    deadline.start(1000);
    QCoreApplication::exec();
    return !timedOut;
}

}  // namespace

// SIGHUP comes with the end of a desktop session (right after SIGTERM) and with the closing of the
// terminal the program was started from.
TEST(AppLifecycle, TerminationSignalsArriveOnTheEventLoop)
{
    for (int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
        TerminationSignals watcher;
        int received = 0;
        QEventLoop loop;
        QObject::connect(&watcher, &TerminationSignals::terminationRequested, [&] {
            ++received;
            loop.quit();
        });
        QTimer::singleShot(2000, &loop, &QEventLoop::quit);
        std::raise(signalNumber);
        loop.exec();
        EXPECT_EQ(received, 1) << signalNumber;
    }
}

// The descriptors this test program holds that a program started from it would inherit: its
// standard input and outputs, and what it inherited itself in the same way.
QStringList InheritableDescriptors()
{
    QStringList inheritable;
    for (const QString &name :
         QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::System, QDir::Name)) {
        const int flags = ::fcntl(name.toInt(), F_GETFD);
        if (flags >= 0 && (flags & FD_CLOEXEC) == 0)
            inheritable.append(name);
    }
    return inheritable;
}

// The process whose command line is exactly arguments; 0 when there is none.
pid_t ProcessWithCommandLine(const QStringList &arguments)
{
    const QByteArray wanted = arguments.join(QChar(0)).toLocal8Bit() + '\0';
    for (const QString &name : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile commandLine(QStringLiteral("/proc/%1/cmdline").arg(name));
        if (name.toInt() > 0 && commandLine.open(QIODevice::ReadOnly) &&
            commandLine.readAll() == wanted)
            return pid_t(name.toInt());
    }
    return 0;
}

// A program started from here (the program itself again, a mail program) holds none of this
// program's descriptors, the ends of its signal pipe included.
TEST(AppLifecycle, AProgramStartedFromHereHoldsNoneOfItsDescriptors)
{
    const QStringList expected = InheritableDescriptors();
    const TerminationSignals watcher;
    // A command line of its own, by which the started program is found.
    const QStringList sleeper = {QStandardPaths::findExecutable(QStringLiteral("sleep")),
                                 QStringLiteral("61.%1").arg(QCoreApplication::applicationPid())};
    StartWhenEnded(sleeper[0], sleeper.mid(1));
    StartProgramWaitingForTheEnd();
    pid_t started = 0;
    const QDeadlineTimer deadline(20000);
    while ((started = ProcessWithCommandLine(sleeper)) == 0 && !deadline.hasExpired())
        QThread::msleep(10);
    ASSERT_NE(started, 0);
    const QStringList held =
        QDir(QStringLiteral("/proc/%1/fd").arg(started)).entryList(QDir::System, QDir::Name);
    ::kill(started, SIGTERM);
    EXPECT_EQ(held, expected);
}

TEST(AppLifecycle, CloseGoesToTheMainWindowWhenThereIsOne)
{
    int closes = 0;
    SetMainWindowCloser([&] { ++closes; });
    CloseMainWindow();
    EXPECT_EQ(closes, 1);
    SetMainWindowCloser(nullptr);
}

TEST(AppLifecycle, TerminationRequestedBeforeTheLoopEndsItOnEntry)
{
    AppClosing = false;
    RequestTermination();
    EXPECT_TRUE(AppClosing);
    EXPECT_TRUE(loopEndsByItself());
    AppClosing = false;
}

TEST(AppLifecycle, NewInstanceIsAskedToWaitForTheDatabase)
{
    EXPECT_TRUE(WaitForDatabaseRequested({"/usr/bin/QV3", "/WAITDB"}));
    EXPECT_FALSE(WaitForDatabaseRequested({"/usr/bin/QV3", "shop:16000"}));
}
