/*
 * Tests of the application's exception handler, driven through a fixture that sets the global
 * state the handler reads, fixes its clock and collects its bug reports and error-log entries in
 * vectors. It also installs the handler, and records every message box together with the thread
 * that showed it. The tests check several behaviours: boxes from any thread wait for the main
 * thread's event loop and keep the order of their exceptions; a fatal database condition sets
 * AppClosing only after its box; exceptions map to classes; and a caught exception yields a report
 * naming the throwing function. Separate tests cover start-up steps, the main-thread watchdog and
 * concurrent access to TraceText.
 */
#include "framework/core/AppEnvironment.h"
#include "framework/core/AppExceptions.h"
#include "framework/core/AppLifecycle.h"
#include "framework/core/ThreadExceptions.h"
#include "framework/db/DatabaseErrorCode.h"
#include "framework/widgets/base/FormGlobals.h"
#include "framework/widgets/base/WindowRoutines.h"
#include "framework/widgets/services/AppExceptionHandler.h"
#include "framework/widgets/services/TMainThreadWatchdog.h"
#include "framework/widgets/windows/TsBaseChildForm.h"
#include "tests/support/RecordingMessageBoxes.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <atomic>
#include <stdexcept>
#include <thread>

namespace qv::test {

// Outside an anonymous namespace, so that its name is exported and shows in a stack.
[[gnu::noinline]] void ThrowListErrorFromHere();
// The bug-report test looks for this function's name in the report's stack text, so it must stay a
// real frame of its own.
void ThrowListErrorFromHere()
{
    throw EListError(QStringLiteral("List index out of bounds (5)"));
}

namespace {

// Records the thread each box is shown on.
class ThreadRecordingBoxes : public RecordingMessageBoxes {
public:
    // Notes the calling thread before anything else, then runs the test's callback from inside the
    // show, before the box is recorded, so an exception raised there happens while a box is open.
    int show(TMsgDlgType type, const QString &heading, const QString &message, bool sound) override
    {
        threads.push_back(QThread::currentThread());
        if (whileShowing) {
            auto again = std::move(whileShowing);
            again();
        }
        return RecordingMessageBoxes::show(type, heading, message, sound);
    }

    // One entry per call of show, in call order; tests compare entry 0 with the application's main
    // thread.
    std::vector<QThread *> threads;
    // Set by a test to act while a box is open; the ordering test uses it to raise a third
    // exception.
    std::function<void()> whileShowing;
};

// Pumps the event loop in short slices until the condition holds or the time runs out; it returns
// quietly on timeout, leaving the caller's assertions to report.
void ProcessEventsUntil(const std::function<bool()> &done, int milliseconds = 2000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < milliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
}

// Wraps an exception object in an exception_ptr without a throw site, for functions that take
// exception_ptr.
template <class E>
std::exception_ptr Thrown(E exception)
{
    return std::make_exception_ptr(std::move(exception));
}

class ExceptionHandler : public ::testing::Test {
protected:
    // Resets every global the handler reads, then routes its reports and error-log entries into
    // the fixture's vectors, and installs the handler last.
    void SetUp() override
    {
        AppTitle = QStringLiteral("Quorvel");
        AppClosing = false;
        MessageText.clear();
        CloseAllText.clear();
        TraceText.clear();
        // The handler's clock always reads the fixed now, so no test depends on real elapsed time.
        SetExceptionClock([this] { return now; });
        SetExceptionReportSinks({[this](const TBugReport &report) { reports.push_back(report); },
                                 [this](const QString &code, const QString &description) {
                                     errorLogs.push_back({code, description});
                                 }});
        InstallAppExceptionHandler();
    }
    // Pending events are processed first, so boxes still queued by a test are shown while the
    // fixture's recorders and sinks exist.
    void TearDown() override
    {
        QCoreApplication::processEvents();
        SetThreadExceptionReceiver(nullptr);
        SetExceptionReportSinks({});
        AppClosing = false;
    }

    // A fixed time one hour past the steady clock's epoch.
    std::chrono::steady_clock::time_point now{std::chrono::hours(1)};
    ThreadRecordingBoxes boxes;
    std::vector<TBugReport> reports;
    std::vector<std::pair<QString, QString>> errorLogs;
};

}  // namespace

TEST_F(ExceptionHandler, AWorkerThreadsExceptionShowsItsBoxOnTheMainThread)
{
    std::thread worker(
        [] { RunThreadBody([] { throw std::runtime_error("The worker failed"); }); });
    worker.join();
    // The worker has finished, yet no box exists: the box waits for the main thread's event loop.
    EXPECT_TRUE(boxes.boxes.empty());

    ProcessEventsUntil([this] { return !boxes.boxes.empty(); });
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.threads[0], QCoreApplication::instance()->thread());
    EXPECT_EQ(boxes.boxes[0].heading, "An error occurred in the application.");
    EXPECT_EQ(boxes.boxes[0].message, "The worker failed");
    // The first unclassified exception of the run is reported, with the worker's stack.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_FALSE(reports[0].stack.isEmpty());
}

TEST_F(ExceptionHandler, BoxesComeAfterTheEventInTheOrderOfTheirExceptions)
{
    boxes.whileShowing = [] {
        // An exception while the first box is open waits for the boxes before it.
        HandleAppException(Thrown(std::runtime_error("third")));
        // A nested event loop inside the first box would let queued boxes run early; the test
        // checks that "third" still comes after "second".
        QCoreApplication::processEvents();
    };
    HandleAppException(Thrown(std::runtime_error("first")));
    // EAbort gives no box, so four exceptions yield three boxes.
    HandleAppException(Thrown(EAbort(QStringLiteral("silent"))));
    // For EFOpenError the message is shown as the heading, as the check on box 1 expects.
    HandleAppException(Thrown(EFOpenError(QStringLiteral("second"))));
    EXPECT_TRUE(boxes.boxes.empty());

    ProcessEventsUntil([this] { return boxes.boxes.size() >= 3; });
    ASSERT_EQ(boxes.boxes.size(), 3u);
    EXPECT_EQ(boxes.boxes[0].message, "first");
    EXPECT_EQ(boxes.boxes[1].heading, "second");
    EXPECT_EQ(boxes.boxes[2].message, "third");
}

TEST_F(ExceptionHandler, AFatalDatabaseConditionStopsTheProgramAfterItsBox)
{
    HandleAppException(Thrown(EDatabaseEngineError(QStringLiteral("gone"), 11276)));
    // Closing is decided at handling time but applied only once the box has been shown.
    EXPECT_FALSE(AppClosing);
    ProcessEventsUntil([this] { return !boxes.boxes.empty(); });
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].heading, "Lost Communication with Server.");
    EXPECT_EQ(boxes.boxes[0].message,
              "Application will terminate.\rPlease correct the problem "
              "and restart \"Quorvel\".");
    EXPECT_TRUE(AppClosing);
}

TEST_F(ExceptionHandler, StandardExceptionsFindTheirClassesRows)
{
    // A class test can hold for more than one class: EOutOfResources counts as both OutOfResources
    // and OutOfMemory.
    EXPECT_TRUE(DescribeException(Thrown(std::bad_alloc())).is(TExceptionClass::OutOfMemory));
    EXPECT_TRUE(DescribeException(Thrown(std::out_of_range("i"))).is(TExceptionClass::ListError));
    const TExceptionFacts resources = DescribeException(Thrown(EOutOfResources("handles")));
    EXPECT_TRUE(resources.is(TExceptionClass::OutOfMemory));
    EXPECT_TRUE(resources.is(TExceptionClass::OutOfResources));
    const TExceptionFacts transport = DescribeException(
        Thrown(EDatabaseTransportError(QStringLiteral("no"), DatabaseCode::ServerNotFound)));
    EXPECT_TRUE(transport.is(TExceptionClass::DatabaseTransport));
    EXPECT_EQ(transport.databaseCode, DatabaseCode::ServerNotFound);
}

TEST_F(ExceptionHandler, ABugReportCarriesTheStageTheThrowingStackAndTheVersion)
{
    // With both set, the report's trace is CloseAllText, and TraceText is overwritten with it.
    CloseAllText = QStringLiteral("2 - Items");
    TraceText = QStringLiteral("frmMain Displayed");
    // Thrown and caught for real, unlike Thrown, so the report's stack can contain the throwing
    // function.
    try {
        ThrowListErrorFromHere();
    } catch (...) {
        HandleAppException(std::current_exception());
    }
    QCoreApplication::processEvents();
    // An EListError is reported but shows no box.
    EXPECT_TRUE(boxes.boxes.empty());
    ASSERT_EQ(reports.size(), 1u);
    const TBugReport &report = reports[0];
    EXPECT_EQ(report.className, "qv::EListError");
    EXPECT_EQ(report.message, "List index out of bounds (5)");
    EXPECT_EQ(report.traceText, "2 - Items");
    EXPECT_EQ(TraceText, "2 - Items");
    EXPECT_TRUE(report.stack.contains("ThrowListErrorFromHere")) << report.stack.toStdString();
    EXPECT_FALSE(report.operatingSystem.isEmpty());
    const QString text = report.text();
    EXPECT_TRUE(text.contains("Exception class: qv::EListError\n"));
    EXPECT_TRUE(text.contains("Trace: 2 - Items\n"));
    EXPECT_TRUE(text.contains("ThrowListErrorFromHere"));
}

TEST_F(ExceptionHandler, LoggedCodesGoToTheErrorLogWithTheMessageAsCode)
{
    // This engine code is logged, with the exception's message as the log code and an empty
    // description.
    HandleAppException(Thrown(EDatabaseEngineError(QStringLiteral("index damaged"), 10245)));
    ASSERT_EQ(errorLogs.size(), 1u);
    EXPECT_EQ(errorLogs[0].first, "index damaged");
    EXPECT_TRUE(errorLogs[0].second.isEmpty());
}

namespace {

// Throws from its constructor after naming itself as the main window, so the form never finishes
// construction.
class TFailingMainWindow : public TsBaseChildForm {
public:
    TFailingMainWindow()
    {
        setObjectName("frmMain");
        throw EFOpenError(QStringLiteral("Cannot open file \"QV3.ini\"."));
    }
};

}  // namespace

TEST_F(ExceptionHandler, AnExceptionWhileTheMainWindowIsCreatedShowsItsBoxInsteadOfAborting)
{
    TFailingMainWindow *mainWindow = nullptr;
    // RunStartupStep returns false when its step throws, and CreateForm never assigns the pointer.
    EXPECT_FALSE(RunStartupStep([&mainWindow] { mainWindow = CreateForm<TFailingMainWindow>(); }));
    EXPECT_EQ(mainWindow, nullptr);
    // Shown at once: start-up has no event loop running to show it later.
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].heading, "Cannot open file \"QV3.ini\".");
    // A step that does not throw returns true; the earlier failure leaves no lasting state.
    EXPECT_TRUE(RunStartupStep([] {}));
}

TEST_F(ExceptionHandler, AFrozenMainThreadIsNoticedAndStopsTheProgramWithABoxWhenItAnswersAgain)
{
    // Limits well above what a busy machine's scheduling delays could add.
    TMainThreadWatchdog watchdog(std::chrono::milliseconds(400));
    // Pumping for twice the limit shows that a thread which answers is never flagged.
    ProcessEventsUntil([] { return false; }, 800);
    EXPECT_FALSE(watchdog.frozen());
    EXPECT_FALSE(AppClosing);

    // Blocks the main thread for three times the limit without processing events.
    QThread::msleep(1200);
    // frozen became true while the main thread slept, so the watchdog's check runs off the main
    // thread.
    EXPECT_TRUE(watchdog.frozen());
    EXPECT_FALSE(AppClosing);
    ProcessEventsUntil([] { return AppClosing; });
    EXPECT_TRUE(AppClosing);
    // Once the main thread answers again, the box is shown, AppClosing is set and frozen clears.
    EXPECT_FALSE(watchdog.frozen());
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].heading, "The program did not respond for more than a minute.");
    EXPECT_EQ(boxes.boxes[0].message,
              "Application will terminate.\rPlease correct the problem and restart \"Quorvel\".");
}

}  // namespace qv::test

namespace qv::test {

// A second thread copies TraceText in a loop while this thread assigns it 200000 times; the test
// passes if the process survives, and seen only proves the reader ran.
TEST(TraceTextGuard, AReportThreadReadsTheTraceWhileWindowsWriteIt)
{
    std::atomic<bool> stop{false};
    qsizetype seen = 0;
    std::thread reportThread([&stop, &seen] {
        while (!stop) seen += QString(TraceText).size();
    });
    for (int i = 0; i < 200000; ++i) TraceText = QString::number(i) + QStringLiteral(" Displayed");
    stop = true;
    reportThread.join();
    EXPECT_GT(seen, 0);
    // TraceText is global, so it is cleared to keep later tests from seeing this text.
    TraceText.clear();
}

}  // namespace qv::test
