#include "framework/core/BugReport.h"

#include "framework/core/Version.h"

#include <QSysInfo>

namespace qv {

QString TBugReport::text() const
{
    // Read by the maker, not the user: kept in English whatever the program's language.
    return QStringLiteral("Exception class: ") + className + u'\n' +
           QStringLiteral("Exception message: ") + message + u'\n' + QStringLiteral("Trace: ") +
           traceText + u'\n' + QStringLiteral("Version: ") + version + u'\n' +
           QStringLiteral("File version: ") + fileVersion + u'\n' +
           QStringLiteral("Operating system: ") + operatingSystem + u'\n' +
           QStringLiteral("Stack of the thread that threw:\n") + stack + u'\n';
}

TBugReport MakeBugReport(const QString &className, const QString &message, const QString &traceText,
                         const TStackTrace &stack)
{
    TBugReport report;
    report.className = className;
    report.message = message;
    report.traceText = traceText;
    report.version = VersionText + BuildText;
    report.fileVersion = GetFileVersionText(QString());
    report.operatingSystem = QSysInfo::prettyProductName() + QStringLiteral(" (") +
                             QSysInfo::kernelType() + u' ' + QSysInfo::kernelVersion() +
                             QStringLiteral(", ") + QSysInfo::currentCpuArchitecture() + u')';
    report.stack = stack.text();
    return report;
}

}  // namespace qv
