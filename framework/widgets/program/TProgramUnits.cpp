#include "framework/widgets/program/TProgramUnits.h"

#include "framework/core/MessageBoxes.h"
#include "framework/core/Translation.h"
#include "framework/print/Receipt.h"
#include "framework/widgets/services/AppExceptionHandler.h"

namespace qv {

TProgramUnits::TProgramUnits(const QString &localeDir)
{
    RegisterTextDomains(localeDir);
    // Until the settings are read, a box (a data folder that cannot be made) speaks the system's
    // language.
    SetTextLanguage(SystemTextLanguage());
    SetMessageBoxPresenter(&m_messageBoxes);
    SetTableQuestions(&m_tableQuestions);
    SetServerWaitPresenter(&m_serverWait);
    QObject::connect(&m_terminationSignals, &TerminationSignals::terminationRequested,
                     &CloseMainWindow);
    InstallAppExceptionHandler();
    // Made now, so that it lives until the program's very end like the other units.
    ReceiptRawPrinter();
}

TProgramUnits::~TProgramUnits()
{
    // A box or question asked after this gets the default answers, not a presenter that is gone.
    SetServerWaitPresenter(nullptr);
    SetTableQuestions(nullptr);
    SetMessageBoxPresenter(nullptr);
    // Last, once the main window and the data modules are gone: a new version the update
    // installed finds the settings written and the database free.
    StartProgramWaitingForTheEnd();
}

}  // namespace qv
