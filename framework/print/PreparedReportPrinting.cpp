#include "framework/print/PreparedReportPrinting.h"

#include <cups/cups.h>

#include <QPainter>
#include <QPrinter>

#include "framework/report/PreparedReport.h"
#include "framework/report/ReportRenderer.h"

namespace qv {

namespace {

// Qt hands a job for a printer to CUPS when the painting ends and keeps quiet when CUPS refuses
// it (a printer that rejects jobs, or one removed since it was chosen); CUPS's answer is then
// this thread's last status. A job printed to a file never reaches CUPS.
bool SpoolerTookJob(const QPrinter &printer)
{
    if (printer.outputFormat() != QPrinter::NativeFormat || !printer.outputFileName().isEmpty())
        return true;
    return cupsLastError() < IPP_STATUS_REDIRECTION_OTHER_SITE;
}

}  // namespace

bool PrintPreparedReport(QPrinter &printer, const TPreparedReport &report)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    bool sent = true;
    for (size_t i = 0; i < report.pages.size() && sent; ++i) {
        if (i > 0)
            sent = printer.newPage();
        if (sent)
            PaintPreparedPage(painter, report.pages[i]);
    }
    return painter.end() && sent && printer.printerState() != QPrinter::Error &&
           SpoolerTookJob(printer);
}

}  // namespace qv
