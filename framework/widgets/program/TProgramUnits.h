#pragma once

#include "framework/core/AppLifecycle.h"
#include "framework/widgets/dialogs/PlainTableQuestions.h"
#include "framework/widgets/dialogs/TMessageDialog.h"
#include "framework/widgets/dialogs/TServerWaitBox.h"
#include "framework/widgets/program/TErrorReporting.h"

#include <QString>

namespace qv {

// What the program's units set up before the first start-up step of the main block, held for the
// whole run and undone in reverse order after its last: the message catalogs of `localeDir` in the
// system's language (until the settings name the user's), the message boxes, the table questions
// and the wait for the database server shown as windows, a termination signal closing the main
// window, the exception handler of worker threads, the error and bug reports, and the raw printer
// of the receipts. Their very last end step starts a new version an update asked for
// (StartWhenEnded). The processor's floating-point exceptions need no step: a process starts with
// all of them masked, and nothing here unmasks them. One per program, made once by main().
class TProgramUnits {
public:
    explicit TProgramUnits(const QString &localeDir);
    ~TProgramUnits();
    TProgramUnits(const TProgramUnits &) = delete;
    TProgramUnits &operator=(const TProgramUnits &) = delete;

private:
    TMessageDialogPresenter m_messageBoxes;
    PlainTableQuestions m_tableQuestions;
    TServerWaitBox m_serverWait;
    TerminationSignals m_terminationSignals;
    TErrorReporting m_errorReporting;
};

}  // namespace qv
