#include "framework/print/PreparedReportPrinting.h"

#include <QPainter>
#include <QPrinter>

#include "framework/report/PreparedReport.h"
#include "framework/report/ReportRenderer.h"

namespace qv {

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
    return painter.end() && sent && printer.printerState() != QPrinter::Error;
}

}  // namespace qv
