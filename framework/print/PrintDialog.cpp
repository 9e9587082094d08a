#include "framework/print/PrintDialog.h"

#include <QDialog>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>

#include <algorithm>

namespace qv {

namespace {

class StandardPrintDialog : public PrintDialogPresenter {
public:
    bool exec(QPrintDialog &dialog) override { return dialog.exec() == QDialog::Accepted; }
};

PrintDialogPresenter *presenter = nullptr;

// The page setup is a dialog of its own inside the print dialog, made when the user opens it.
bool PageSetupConfirmed(const QPrintDialog &dialog)
{
    const auto inner = dialog.findChildren<QDialog *>();
    return std::any_of(inner.begin(), inner.end(),
                       [](const QDialog *d) { return d->result() == QDialog::Accepted; });
}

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

bool ConfirmPrint(QPrinter &printer)
{
    const QPageLayout asked = printer.pageLayout();
    const bool fullPage = printer.fullPage();
    QPrintDialog dialog(&printer);
    if (!CurrentPrintDialog().exec(dialog))
        return false;
    if (!PageSetupConfirmed(dialog)) {
        printer.setPageSize(asked.pageSize());
        printer.setPageOrientation(asked.orientation());
        printer.setPageMargins(asked.margins(), asked.units());
    }
    printer.setFullPage(fullPage);
    return true;
}

}  // namespace qv
