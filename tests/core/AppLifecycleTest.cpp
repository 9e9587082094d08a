#include <gtest/gtest.h>

#include "framework/core/AppLifecycle.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <csignal>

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
