/*
 * Turns any exception into facts (its classes as bits, its message, and database codes when it has
 * them), asks one classifier which action fits, and carries that action out. The trace text is
 * updated first, then reports go to the sinks and the shared message text may be cleared; boxes
 * and fatal stops go into a queue. A single queued call on the application object drains that
 * queue, and a flag keeps a nested run from showing a box twice. Without an application object the
 * queue waits until ShowPendingExceptionBoxes is called directly, as RunStartupStep does.
 */
#include "framework/widgets/services/AppExceptionHandler.h"

#include "framework/core/AppEnvironment.h"
#include "framework/core/AppExceptions.h"
#include "framework/core/AppLifecycle.h"
#include "framework/core/MessageBoxes.h"
#include "framework/core/ThreadExceptions.h"
#include "framework/core/Translation.h"
#include "framework/db/DataNexus.h"
#include "framework/db/DatabaseErrorCode.h"
#include "framework/widgets/base/FormGlobals.h"
#include "framework/widgets/base/WindowRoutines.h"

#include <QCoreApplication>

#include <cxxabi.h>
#include <deque>
#include <memory>
#include <typeinfo>

namespace qv {

namespace {

// One waiting box; stopAfter makes the program stop once this box has been answered.
struct PendingBox {
    QString heading;
    QString text;
    bool stopAfter = false;
    // Not a box of the table: the question whether to connect again.
    bool lostConnection = false;
};

// Both functions stay empty until SetExceptionReportSinks, and an empty one is skipped.
TExceptionReportSinks reportSinks;
// Made on first use; SetExceptionClock replaces it, and with it any state it has kept.
std::unique_ptr<TExceptionClassifier> classifier;
// boxesQueued is true from the moment a queued call is posted until it starts, so a burst of
// exceptions posts only one call; showingBoxes is true while the queue is being drained.
std::deque<PendingBox> pendingBoxes;
bool boxesQueued = false;
bool showingBoxes = false;

TExceptionClassifier &Classifier()
{
    if (!classifier)
        classifier = std::make_unique<TExceptionClassifier>();
    return *classifier;
}

// Demangles the name through the Itanium ABI, for example "std::bad_alloc" instead of its mangled
// form. When demangling fails (nonzero status or null result), the raw name is used. The buffer
// comes from malloc, so std::free releases it.
QString ClassName(const std::type_info &type)
{
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    return QString::fromLatin1(status == 0 && name ? name.get() : type.name());
}

// classes is a bit set, so adding the same class twice changes nothing.
void addClass(TExceptionFacts &facts, TExceptionClass cls)
{
    facts.classes |= unsigned(cls);
}

// Each class the exception is, or derives from.
void addAppClasses(TExceptionFacts &facts, const EAppException &e)
{
    using Cls = TExceptionClass;
    // Every cast is tested, so an exception that derives from several of these types gets each of
    // their bits.
    const struct {
        bool is;
        Cls cls;
    } tests[] = {
        {dynamic_cast<const EThread *>(&e) != nullptr, Cls::Thread},
        {dynamic_cast<const EAbort *>(&e) != nullptr, Cls::Abort},
        {dynamic_cast<const EListError *>(&e) != nullptr, Cls::ListError},
        {dynamic_cast<const EOutOfMemory *>(&e) != nullptr, Cls::OutOfMemory},
        {dynamic_cast<const EOutOfResources *>(&e) != nullptr, Cls::OutOfResources},
        {dynamic_cast<const EHelpSystemException *>(&e) != nullptr, Cls::HelpSystem},
        {dynamic_cast<const EFCreateError *>(&e) != nullptr, Cls::FCreateError},
        {dynamic_cast<const EFOpenError *>(&e) != nullptr, Cls::FOpenError},
        {dynamic_cast<const EPrinter *>(&e) != nullptr, Cls::Printer},
        {dynamic_cast<const EInvalidGraphic *>(&e) != nullptr, Cls::InvalidGraphic},
        {dynamic_cast<const EPNGInvalidFileHeader *>(&e) != nullptr, Cls::PNGInvalidFileHeader},
        {dynamic_cast<const EAccessViolation *>(&e) != nullptr, Cls::AccessViolation},
        {dynamic_cast<const ESocketError *>(&e) != nullptr, Cls::SocketError},
        {dynamic_cast<const EOleSysError *>(&e) != nullptr, Cls::OleSysError},
        {dynamic_cast<const EOleException *>(&e) != nullptr, Cls::OleException},
        {dynamic_cast<const EEditValidationError *>(&e) != nullptr, Cls::EditValidationError},
    };
    for (const auto &test : tests) {
        if (test.is)
            addClass(facts, test.cls);
    }
}

// The facts, with the class name and the stack where the exception was made when it tells.
TExceptionFacts Describe(std::exception_ptr exception, QString *className, TStackTrace *throwSite)
{
    // Rethrowing lets the catch clauses sort the exception by type. Among the standard types, the
    // specific ones come before std::exception, which would otherwise catch them. Both pointers
    // must be valid. throwSite is set only for EAppException and is otherwise left as the caller
    // made it.
    TExceptionFacts facts;
    try {
        std::rethrow_exception(exception);
    } catch (const EAppException &e) {
        addAppClasses(facts, e);
        facts.message = e.message();
        *className = ClassName(typeid(e));
        *throwSite = e.throwSite();
    } catch (const EDatabaseError &e) {
        addClass(facts, TExceptionClass::DatabaseError);
        facts.message = e.message();
        *className = ClassName(typeid(e));
        // Only engine errors carry a code and the lock details; any other database error gets just
        // its class and message.
        if (const auto *coded = dynamic_cast<const EDatabaseEngineError *>(&e)) {
            facts.databaseCode = coded->code;
            facts.lockedObject = coded->lockedObject;
            facts.lockHolder = coded->lockHolder;
        }
    } catch (const EDatabaseTransportError &e) {
        addClass(facts, TExceptionClass::DatabaseTransport);
        facts.databaseCode = e.code;
        facts.message = e.message();
        *className = ClassName(typeid(e));
    } catch (const std::bad_alloc &e) {
        addClass(facts, TExceptionClass::OutOfMemory);
        facts.message = QString::fromUtf8(e.what());
        *className = ClassName(typeid(e));
    } catch (const std::out_of_range &e) {
        // An index outside a container or list.
        addClass(facts, TExceptionClass::ListError);
        facts.message = QString::fromUtf8(e.what());
        *className = ClassName(typeid(e));
    } catch (const std::exception &e) {
        facts.message = QString::fromUtf8(e.what());
        *className = ClassName(typeid(e));
    } catch (...) {
        facts.message = _("Unknown error");
        *className = QStringLiteral("unknown");
    }
    return facts;
}

void StopApplication()
{
    RequestTermination();
}

// The box is always appended, but a call is posted only when none is waiting. Without an
// application object, nothing is posted and the box waits in the queue.
void queueBox(PendingBox box)
{
    pendingBoxes.push_back(std::move(box));
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || boxesQueued)
        return;
    boxesQueued = true;
    QMetaObject::invokeMethod(
        app,
        [] {
            // The flag is cleared before the boxes are shown, so a box queued while they show
            // posts a fresh call. If the drain is still running, that call returns at once, and
            // the running loop picks the box up anyway.
            boxesQueued = false;
            ShowPendingExceptionBoxes();
        },
        Qt::QueuedConnection);
}

// The box of a row, and its fatal stop once the box is answered.
void showOrStop(const TExceptionAction &action)
{
    // With a box, the stop travels in the box entry and happens after the answer; without one, the
    // program stops now.
    if (action.showBox)
        queueBox({action.heading, action.text, action.stopApplication});
    else if (action.stopApplication)
        StopApplication();
}

void sendBugReport(const TExceptionFacts &facts, const QString &className, const TStackTrace &stack)
{
    // The report carries TraceText as it is now, which HandleAppException has already updated.
    if (reportSinks.bugReport)
        reportSinks.bugReport(MakeBugReport(className, facts.message, TraceText, stack));
}

}  // namespace

void SetExceptionReportSinks(TExceptionReportSinks sinks)
{
    // Both sinks are replaced together; an empty struct turns all reporting off.
    reportSinks = std::move(sinks);
}

TExceptionFacts DescribeException(std::exception_ptr exception)
{
    QString className;
    TStackTrace throwSite;
    // The class name and throw site are computed and then dropped.
    return Describe(exception, &className, &throwSite);
}

namespace {

// What the database layer has already settled with the user, or must settle before anything
// else: true when the exception needs no row of the table.
bool SettledByTheDatabaseLayer(std::exception_ptr exception)
{
    try {
        std::rethrow_exception(exception);
    } catch (const EDatabaseError &e) {
        // Abandoned means nothing more to do; ConnectionLost queues the reconnect question instead
        // of a table box; Refused goes through the table. Any exception that is not a database
        // error, or any other failure value, falls through to false.
        switch (e.failure()) {
            case TDatabaseFailure::Abandoned:
                return true;
            case TDatabaseFailure::ConnectionLost:
                // Empty heading and text, no stop, lostConnection set.
                queueBox({{}, {}, false, true});
                return true;
            case TDatabaseFailure::Refused:
                return false;
        }
    } catch (...) {
    }
    return false;
}

}  // namespace

void HandleAppException(std::exception_ptr exception, const TStackTrace &stack)
{
    // The steps run in this order: classify with the current shared texts, then update TraceText
    // so a bug report sent next carries it, then log, then clear MessageText (which classify has
    // already read), then queue the box or stop.
    if (SettledByTheDatabaseLayer(exception))
        return;
    QString className;
    TStackTrace throwSite;
    const TExceptionFacts facts = Describe(exception, &className, &throwSite);
    const TExceptionAction action =
        Classifier().classify(facts, {MessageText, CloseAllText, AppTitle});
    if (action.traceText)
        TraceText = *action.traceText;
    // The stack stored in the exception is preferred; the given stack is used only when the
    // exception carries none.
    if (action.sendBugReport)
        sendBugReport(facts, className, throwSite.empty() ? stack : throwSite);
    // The error log gets only the code; the description is always empty here.
    if (action.errorLogCode && reportSinks.errorLog)
        reportSinks.errorLog(*action.errorLogCode, QString());
    if (action.clearMessageText)
        MessageText.clear();
    showOrStop(action);
}

void HandleFrozenMainThread()
{
    // The facts hold nothing but the frozen flag: no classes and no message.
    TExceptionFacts frozen;
    frozen.frozen = true;
    showOrStop(Classifier().classify(frozen, {MessageText, CloseAllText, AppTitle}));
}

void ShowPendingExceptionBoxes()
{
    // A box's own event loop may run the queued call again: the running one shows them all.
    if (showingBoxes)
        return;
    // Cleared however the loop ends, so that later boxes are not held back for good.
    struct Showing {
        Showing() { showingBoxes = true; }
        ~Showing() { showingBoxes = false; }
    } showing;
    while (!pendingBoxes.empty()) {
        // Each entry is taken off the queue before it is shown, and the emptiness test runs again
        // after each box, so boxes added while one shows are shown in this same run. After a stop,
        // the remaining boxes are still shown.
        const PendingBox box = pendingBoxes.front();
        pendingBoxes.pop_front();
        if (box.lostConnection)
            HandleLostConnection();
        else
            ShowErrorBox(box.heading, box.text, false);
        if (box.stopAfter)
            StopApplication();
    }
}

// With no event loop yet, the box is shown now. A queued call posted for it later finds the queue
// empty.
bool RunStartupStep(const std::function<void()> &step)
{
    try {
        step();
        return true;
    } catch (...) {
        HandleAppException(std::current_exception());
        ShowPendingExceptionBoxes();
        return false;
    }
}

void InstallAppExceptionHandler()
{
    // The receiver gets the throwing thread's stack along with the exception.
    SetThreadExceptionReceiver([](std::exception_ptr exception, const TStackTrace &stack) {
        HandleAppException(exception, stack);
    });
}

void SetExceptionClock(TExceptionClassifier::Clock clock)
{
    // A classifier made on first use is discarded too, so the rate starts over with the new clock.
    classifier = std::make_unique<TExceptionClassifier>(std::move(clock));
}

}  // namespace qv
