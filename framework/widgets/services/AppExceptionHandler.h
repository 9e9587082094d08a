#pragma once

#include "framework/core/BugReport.h"
#include "framework/core/ExceptionTable.h"

#include <QString>

#include <exception>
#include <functional>

namespace qv {

// Where the reports of the exception handler go out. Without them nothing is sent.
struct TExceptionReportSinks {
    std::function<void(const TBugReport &)> bugReport;
    // An error code text and the description of an exception (empty without one).
    std::function<void(const QString &errorCode, const QString &description)> errorLog;
};
void SetExceptionReportSinks(TExceptionReportSinks sinks);

// What the table knows of an exception: its classes, message and database code.
TExceptionFacts DescribeException(std::exception_ptr exception);

// The one handler every exception reaches that event handlers, worker threads or the main block
// let out; call it on the main thread. It takes the first matching row of the exception table at
// once (the shared texts change, reports go out), and leaves the box and a fatal stop to a queued
// call, so that no box opens inside the event that threw. Boxes come in the order of their
// exceptions. stack is the throwing thread's, when the exception does not carry its own.
void HandleAppException(std::exception_ptr exception,
                        const TStackTrace &stack = TStackTrace::capture());
// The main thread stopped answering for a while and answers again: the program stops, after a box
// that tells why.
void HandleFrozenMainThread();

// Shows the boxes waiting for their queued call now. For the main block, which has no event
// loop running when start-up fails.
void ShowPendingExceptionBoxes();

// A step of the main block: what it throws goes to the handler and its box is shown at once, so
// that start-up ends with a box instead of an abort. False when the step threw.
bool RunStartupStep(const std::function<void()> &step);

// Installs the handler for the exceptions of worker threads. The main block does this once.
void InstallAppExceptionHandler();

// The clock of the bug-report rate; tests give their own. A new clock starts a new run.
void SetExceptionClock(TExceptionClassifier::Clock clock);

}  // namespace qv
