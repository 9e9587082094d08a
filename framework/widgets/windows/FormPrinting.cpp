#include "framework/widgets/windows/FormPrinting.h"

#include <QImage>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QWidget>

#include <cmath>

namespace qv {

QSize FitImageToPage(const QSize &image, const QSize &page)
{
    if (image.isEmpty() || page.isEmpty())
        return {};
    const double imageRatio = double(image.width()) / image.height();
    const double pageRatio = double(page.width()) / page.height();
    if (imageRatio >= pageRatio)
        return {page.width(), int(std::lround(page.width() / imageRatio))};
    return {int(std::lround(page.height() * imageRatio)), page.height()};
}

void PrintFormImage(QWidget &form)
{
    try {
        QPrinter printer;
        QPrintDialog dialog(&printer);
        if (dialog.exec() != QDialog::Accepted)
            return;
        // The window's own area in full colour; its frame and caption are the window manager's.
        const QImage image = form.grab().toImage();
        QPainter painter;
        if (!painter.begin(&printer))
            return;
        const QSize page = printer.pageLayout().paintRectPixels(printer.resolution()).size();
        painter.drawImage(QRect(QPoint(0, 0), FitImageToPage(image.size(), page)), image);
    } catch (...) {
        // Printing a window is a convenience; a failure on the way leaves nothing to report.
    }
}

}  // namespace qv
