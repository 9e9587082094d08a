#include "framework/widgets/program/TErrorReporting.h"

#include "framework/core/ErrorLog.h"
#include "framework/errorreports/ErrorReports.h"
#include "framework/widgets/base/AppMessage.h"
#include "framework/widgets/base/FormGlobals.h"
#include "framework/widgets/base/WindowRoutines.h"
#include "framework/widgets/services/AppExceptionHandler.h"
#include "framework/widgets/windows/TsBaseForm.h"

#include <QCoreApplication>
#include <QThread>

namespace qv {

namespace {

// A report thread needs at most its connection and statement time-outs and the address lookup;
// beyond that the program ends without it.
constexpr std::chrono::seconds LongestReportWait(20);

// Sent, not posted: the main window reads the error while it still stands. From another thread
// the sender waits until the main thread has handled it.
void LogErrorThroughMainForm()
{
    const QString errorText = ErrorText;
    const QString description = ErrorObject.message;
    const auto send = [errorText, description] {
        SendAppMessage(MainForm(), WM_LOGERROR, description, errorText);
    };
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread())
        send();
    else
        QMetaObject::invokeMethod(app, send, Qt::BlockingQueuedConnection);
}

}  // namespace

TErrorReporting::TErrorReporting()
{
    SetExceptionReportSinks(
        {[](const TBugReport &report) { SendBugReport(report, [] { return TraceText.text(); }); },
         [](const QString &errorCode, const QString &description) {
             SendErrorLog(errorCode, description);
         }});
    SetLogErrorHandler(&LogErrorThroughMainForm);
}

TErrorReporting::~TErrorReporting()
{
    SetLogErrorHandler(nullptr);
    SetExceptionReportSinks({});
    WaitForReports(LongestReportWait);
}

}  // namespace qv
