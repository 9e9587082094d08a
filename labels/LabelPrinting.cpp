#include "labels/LabelPrinting.h"

#include <QPrinter>

#include <algorithm>

#include "framework/core/Format.h"
#include "framework/core/MessageBoxes.h"
#include "framework/core/NumberFormat.h"
#include "framework/core/Translation.h"
#include "framework/print/PreparedReportPrinting.h"
#include "framework/print/PrinterPaper.h"
#include "framework/report/PreparedReport.h"
#include "framework/report/ReportRecord.h"
#include "framework/widgets/dialogs/PrintDialog.h"
#include "labels/FormatLimits.h"
#include "labels/LabelReport.h"
#include "labels/ProductSettings.h"
#include "labels/SessionLines.h"

namespace qv {

namespace {

int TenthsOfMillimetre(double millimetres)
{
    return int(Round(millimetres * 10));
}

void SetFormatPaper(QPrinter &printer, const QString &printerName, const TReportRecord &stored)
{
    // The paper of the label as it was built.
    const TFormatWithinLimits format(stored);
    if (format.boolean(QStringLiteral("DoNotOverrideDriver"))) {
        SetPrinterPaper(printer, printerName, -1, -1, -1, -1);
        return;
    }
    SetPrinterPaper(printer, printerName, format.integer(QStringLiteral("Orientation")),
                    format.integer(QStringLiteral("PaperType")),
                    TenthsOfMillimetre(format.number(QStringLiteral("PaperWidth"))),
                    TenthsOfMillimetre(format.number(QStringLiteral("PaperHeight"))));
}

}  // namespace

int PrintLabel(const TLabelReport &label, const TReportRecord &format, const TReportRecord &item,
               int copies, TSessionLines &session, QString *printerNotice)
{
    if (printerNotice)
        printerNotice->clear();
    const auto prepared = label.preparedReport();
    if (!prepared || prepared->pages.empty()) {
        ShowErrorBox(_("The label cannot be printed."),
                     label.refusal().isEmpty()
                         ? _("The label of the current item could not be built.")
                         : label.refusal(),
                     false);
        return 0;
    }
    QPrinter printer(QPrinter::HighResolution);
    const QString &named = label.report().printOptions().printer;
    SetFormatPaper(printer, named, format);
    // No installed printer has that name: the default printer was taken instead.
    const bool namedIsMissing =
        !named.isEmpty() && printer.printerName().compare(named, Qt::CaseInsensitive) != 0;
    // The format's margins count from the paper's edge, not from the printable area.
    printer.setFullPage(true);
    printer.setCopyCount(std::max(copies, 1));
    if (ProductSettings.ShowLabelPrinterDialog && !ConfirmPrint(printer))
        return 0;
    const int printed = printer.copyCount();
    if (!PrintPreparedReport(printer, *prepared)) {
        ShowErrorBox(_("The label cannot be printed."),
                     Format(_("The printer \"%s\" did not take the job."), {printer.printerName()}),
                     false);
        return 0;
    }
    for (int i = 0; i < printed; ++i) session.AddSessionLines(format, item);
    // A label the print dialog sent to a file went to no printer.
    if (printerNotice && namedIsMissing && printer.outputFileName().isEmpty() &&
        printer.printerName().compare(named, Qt::CaseInsensitive) != 0)
        *printerNotice = Format(_("The label printer \"%s\" of the format is not installed: the "
                                  "label went to the printer \"%s\"."),
                                {named, printer.printerName()});
    return printed;
}

}  // namespace qv
