#include "framework/print/PrintDialog.h"

#include <QDialog>
#include <QPrintDialog>

namespace qv {

namespace {

class StandardPrintDialog : public PrintDialogPresenter {
public:
    bool exec(QPrinter &printer) override
    {
        QPrintDialog dialog(&printer);
        return dialog.exec() == QDialog::Accepted;
    }
};

PrintDialogPresenter *presenter = nullptr;

}  // namespace

PrintDialogPresenter &CurrentPrintDialog()
{
    static StandardPrintDialog standard;
    return presenter ? *presenter : standard;
}

void SetPrintDialogPresenter(PrintDialogPresenter *replacement)
{
    presenter = replacement;
}

}  // namespace qv
