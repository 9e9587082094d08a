#include "framework/report/ReportFrame.h"

#include <QPainter>

namespace qv {

void TReportFrame::paint(QPainter &painter, const QRectF &rect) const
{
    if (!hasLines() || width <= 0)
        return;
    painter.save();
    painter.setPen(QPen(color, width, Qt::SolidLine, Qt::SquareCap));
    if (left)
        painter.drawLine(rect.topLeft(), rect.bottomLeft());
    if (top)
        painter.drawLine(rect.topLeft(), rect.topRight());
    if (bottom)
        painter.drawLine(rect.bottomLeft(), rect.bottomRight());
    if (right)
        painter.drawLine(rect.topRight(), rect.bottomRight());
    painter.restore();
}

}  // namespace qv
