#include "framework/print/PrinterPaper.h"

#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

namespace qv {

namespace {

QPageSize CustomSize(const QSizeF &printerSize, int width, int length)
{
    const QSizeF size(width >= 0 ? width / 10.0 : printerSize.width(),
                      length >= 0 ? length / 10.0 : printerSize.height());
    return QPageSize(size, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
}

}  // namespace

void SelectPrinter(QPrinter &printer, const QString &name)
{
    QPrinterInfo chosen = QPrinterInfo::defaultPrinter();
    for (const QString &installed : QPrinterInfo::availablePrinterNames()) {
        if (installed.compare(name, Qt::CaseInsensitive) == 0) {
            chosen = QPrinterInfo::printerInfo(installed);
            break;
        }
    }
    printer.setPrinterName(chosen.printerName());
    // The driver's own paper, orientation and colour, as a printer opened anew has them: nothing
    // of earlier settings stays. Qt keeps a colour mode the new printer can use, and every
    // printer can print grey: a printer first opened on a grey-only default printer would print
    // grey on a colour one.
    printer.setPageLayout(QPrinter(chosen).pageLayout());
    printer.setColorMode(chosen.defaultColorMode());
}

void SetPrinterPaper(QPrinter &printer, const QString &name, int orientation, int code, int width,
                     int length)
{
    SelectPrinter(printer, name);
    if (width >= 0 || length >= 0) {
        const QSizeF current = printer.pageLayout().pageSize().size(QPageSize::Millimeter);
        printer.setPageSize(CustomSize(current, width, length));
    } else if (code >= 0 && QPageSize::id(code) != QPageSize::Custom) {
        printer.setPageSize(QPageSize(QPageSize::id(code)));
    }
    if (orientation >= 0)
        printer.setPageOrientation(orientation == 1 ? QPageLayout::Landscape
                                                    : QPageLayout::Portrait);
}

}  // namespace qv
