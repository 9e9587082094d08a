#include "framework/print/PreparedReportPrinting.h"

#include <cups/cups.h>

#include <QPainter>
#include <QPrinter>

#include <algorithm>

#include "framework/report/PreparedReport.h"
#include "framework/report/ReportRenderer.h"

namespace qv {

namespace {

// A job for a CUPS queue, which makes the copies itself through the job's copies option. Any other
// output (Qt's PDF output, a file chosen in the print dialog) is written by Qt, which ignores the
// copy count, and never reaches CUPS.
bool GoesToSpooler(const QPrinter &printer)
{
    return printer.outputFormat() == QPrinter::NativeFormat && printer.outputFileName().isEmpty();
}

// Qt hands a job for a printer to CUPS when the painting ends and keeps quiet when CUPS refuses
// it (a printer that rejects jobs, or one removed since it was chosen); CUPS's answer is then
// this thread's last status.
bool SpoolerTookJob(const QPrinter &printer)
{
    return !GoesToSpooler(printer) || cupsLastError() < IPP_STATUS_REDIRECTION_OTHER_SITE;
}

}  // namespace

bool PrintPreparedReport(QPrinter &printer, const TPreparedReport &report)
{
    const int paintedCopies = GoesToSpooler(printer) ? 1 : std::max(printer.copyCount(), 1);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    bool sent = true;
    for (int copy = 0; copy < paintedCopies && sent; ++copy) {
        for (size_t i = 0; i < report.pages.size() && sent; ++i) {
            if (copy > 0 || i > 0)
                sent = printer.newPage();
            if (sent)
                PaintPreparedPage(painter, report.pages[i]);
        }
    }
    return painter.end() && sent && printer.printerState() != QPrinter::Error &&
           SpoolerTookJob(printer);
}

}  // namespace qv
