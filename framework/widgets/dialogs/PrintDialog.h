#pragma once

class QPrintDialog;
class QPrinter;

namespace qv {

// Runs the print dialog, already set up over the printer, for the user: the user may change the
// printer, the number of copies and, in the page setup, the paper and orientation. Tests replace
// it to script the user's answer.
class PrintDialogPresenter {
public:
    virtual ~PrintDialogPresenter() = default;
    // False when the user cancelled.
    virtual bool exec(QPrintDialog &dialog) = 0;
};

// The presenter in use; the standard modal run of the dialog unless one was set.
PrintDialogPresenter &CurrentPrintDialog();
// nullptr restores the standard presenter.
void SetPrintDialogPresenter(PrintDialogPresenter *presenter);

// Shows the print dialog over the printer, opening with the printer's paper, orientation and
// copies chosen, its page setup included. What the user changes there is changed; the paper and
// orientation stay as they were unless the user confirmed the page setup, since the dialog
// otherwise falls back to the printer's default paper when it hands the printer back. False when
// the user cancelled.
bool ConfirmPrint(QPrinter &printer);

}  // namespace qv
