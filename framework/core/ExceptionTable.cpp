#include "framework/core/ExceptionTable.h"

#include "framework/core/Format.h"
#include "framework/core/Translation.h"

namespace qv {

namespace {

using Cls = TExceptionClass;

bool isAny(const TExceptionFacts &facts, std::initializer_list<Cls> classes)
{
    for (Cls cls : classes) {
        if (facts.is(cls))
            return true;
    }
    return false;
}

TExceptionAction box(int row, const QString &heading, const QString &text = QString())
{
    TExceptionAction action;
    action.row = row;
    action.showBox = true;
    action.heading = heading;
    action.text = text;
    return action;
}

TExceptionAction silent(int row)
{
    TExceptionAction action;
    action.row = row;
    return action;
}

TExceptionAction fatal(int row, const QString &heading, const QString &text)
{
    TExceptionAction action = box(row, heading, text);
    action.stopApplication = true;
    return action;
}

TExceptionAction locked(const TExceptionFacts &facts)
{
    // Without the server's account of the lock, the whole message names what is locked.
    const QString object = facts.lockedObject.isEmpty() ? facts.message : facts.lockedObject;
    const QString text = facts.lockHolder.isEmpty()
                             ? Format(_("%s is locked."), {object})
                             : Format(_("%s is locked by %s."), {object, facts.lockHolder});
    return box(12, text, _("Table is locked."));
}

}  // namespace

QString DatabaseFaultHeading(int databaseCode)
{
    switch (databaseCode) {
        case DatabaseCode::DatabaseDamaged:
            return _("The database is damaged.");
        case DatabaseCode::DiskFull:
            return _("The disk is full.");
        default:
            return {};
    }
}

QString TerminateText(const QString &appTitle)
{
    return _("Application will terminate.") + u'\r' + _("Please correct the problem and restart") +
           QStringLiteral(" \"") + appTitle + QStringLiteral("\".");
}

TExceptionClassifier::TExceptionClassifier(Clock clock) : m_clock(std::move(clock)) {}

TExceptionAction TExceptionClassifier::classify(const TExceptionFacts &facts,
                                                const TExceptionContext &context)
{
    const QString &msg = facts.message;
    // Never a stop without a word: the user would take it for a crash.
    if (facts.frozen)
        return fatal(1, _("The program did not respond for more than a minute."),
                     TerminateText(context.appTitle));
    if (isAny(facts, {Cls::Thread, Cls::Abort}))
        return silent(2);
    if (facts.is(Cls::ListError)) {
        TExceptionAction action = silent(3);
        if (!context.closeAllText.isEmpty())
            action.traceText = context.closeAllText;
        action.sendBugReport = true;
        return action;
    }
    if (isAny(facts, {Cls::OutOfResources, Cls::OutOfMemory, Cls::HelpSystem, Cls::FCreateError,
                      Cls::FOpenError, Cls::Printer}))
        return box(4, msg);
    if (msg == QLatin1String("JPEG error #53."))
        return box(5, msg,
                   _("JPEG error #53 error will come due to Insufficient memory.") +
                       QStringLiteral("\r\n") + _("If file is corrupted, this error may occur.") +
                       QStringLiteral("\r\n") +
                       _("So opening this image in paint or photoshop and re-saving it in jpeg "
                         "can solve the problem."));
    if (msg == QLatin1String("JPEG error #42."))
        return box(6, msg,
                   _("If you attempt to load a zero length file then \"JPEG error #42\" is the "
                     "end result."));
    if (isAny(facts, {Cls::InvalidGraphic, Cls::PNGInvalidFileHeader})) {
        if (msg.contains(QLatin1String("Unknown picture file extension")))
            return box(7, _("Unknown picture format"), msg);
        TExceptionAction action = silent(8);
        if (!context.messageText.isEmpty()) {
            action = box(8, Format(_("\"%s\" is not a valid picture file."), {context.messageText}),
                         msg);
            action.clearMessageText = true;
        }
        action.sendBugReport = true;
        return action;
    }
    if (facts.is(Cls::AccessViolation) && msg.contains(QLatin1String("dhcpcsvc")))
        return silent(9);
    if (facts.is(Cls::SocketError))
        return box(10, _("Error sending emails."), msg);
    if (facts.is(Cls::DatabaseError)) {
        switch (facts.databaseCode) {
            case DatabaseCode::UnknownDatabase: {
                const QString unknown = _("Unknown database or database is not defined.");
                return fatal(11,
                             context.messageText.isEmpty()
                                 ? unknown
                                 : CaptionedText(context.messageText, unknown),
                             TerminateText(context.appTitle));
            }
            case DatabaseCode::RecordLocked:
            case DatabaseCode::TableLocked:
                return locked(facts);
            case DatabaseCode::Code10245:
            case DatabaseCode::Code10254: {
                TExceptionAction action = box(13, msg);
                action.errorLogCode = msg;
                return action;
            }
            case DatabaseCode::ExclusiveOpenFailed:
                return fatal(14, _("Application will terminate."),
                             _("Database cannot be opened in exclusive mode.") + u'\r' +
                                 _("Make sure that all other users close this application."));
            case DatabaseCode::ConnectionLost:
                return fatal(15, _("Lost Communication with Server."),
                             TerminateText(context.appTitle));
            case DatabaseCode::Code15444:
                return box(16, msg);
            // The message says what to do; no report: the program is not at fault.
            case DatabaseCode::DatabaseDamaged:
                return box(24, DatabaseFaultHeading(facts.databaseCode), msg);
            case DatabaseCode::DiskFull:
                return box(25, DatabaseFaultHeading(facts.databaseCode), msg);
            case DatabaseCode::Timeout:
                return box(17, _("Timeout Error"),
                           _("To correct this error, please raise the timeout value.") + u' ' +
                               _("To do this, select \"System Preferences\" from \"User "
                                 "Preferences\" tab.") +
                               QStringLiteral("\r\n") +
                               _("Enter \"0\" for no limit (not recommended)."));
            default:
                break;
        }
    }
    if (facts.is(Cls::DatabaseTransport) && facts.databaseCode == DatabaseCode::ServerNotFound)
        return fatal(18, _("Network Server is not found."), TerminateText(context.appTitle));
    if (facts.is(Cls::OleSysError)) {
        if (msg == QLatin1String("Operation aborted") ||
            msg == QLatin1String("Class not registered."))
            return box(19, msg);
        if (msg == QLatin1String("Call was rejected by callee."))
            return box(20, msg,
                       _("Microsoft Excel isn't your default program for viewing Excel files"));
    }
    if (facts.is(Cls::OleException))
        return box(21, msg);
    if (facts.is(Cls::EditValidationError)) {
        TExceptionAction action = box(22, msg, context.messageText);
        action.clearMessageText = true;
        return action;
    }
    return unclassified(facts);
}

TExceptionAction TExceptionClassifier::unclassified(const TExceptionFacts &facts)
{
    TExceptionAction action = box(23, _("An error occurred in the application."), facts.message);
    const auto now = m_clock();
    using Minutes = std::chrono::minutes;
    if (!m_lastBugReport ||
        std::chrono::duration_cast<Minutes>(now - *m_lastBugReport) > Minutes(3)) {
        action.sendBugReport = true;
        m_lastBugReport = now;
    }
    return action;
}

}  // namespace qv
