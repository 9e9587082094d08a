#pragma once

class QPrinter;

namespace qv {

// The print dialog before a print job: the user may change the printer and the number of copies
// in it. Tests replace it to script the user's answer.
class PrintDialogPresenter {
public:
    virtual ~PrintDialogPresenter() = default;
    // False when the user cancelled.
    virtual bool exec(QPrinter &printer) = 0;
};

// The presenter in use; the standard print dialog unless one was set.
PrintDialogPresenter &CurrentPrintDialog();
// nullptr restores the standard print dialog.
void SetPrintDialogPresenter(PrintDialogPresenter *presenter);

}  // namespace qv
