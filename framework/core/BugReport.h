#pragma once

#include "framework/core/StackTrace.h"

#include <QString>

namespace qv {

// What a bug report tells of one exception.
struct TBugReport {
    QString className;
    QString message;
    // The latest window event when the exception came.
    QString traceText;
    // The program's version and build ("3.02.04") and its file version ("3.02.04.0").
    QString version;
    QString fileVersion;
    QString operatingSystem;
    // The thread that threw, innermost call first.
    QString stack;

    QString text() const;
};

// A report of the exception with the program's version and the system filled in.
TBugReport MakeBugReport(const QString &className, const QString &message, const QString &traceText,
                         const TStackTrace &stack);

}  // namespace qv
