#include "framework/report/LineView.h"

#include <QPainter>

namespace qv {

std::unique_ptr<TReportView> TLineView::clone() const
{
    return std::unique_ptr<TReportView>(new TLineView(*this));
}

void TLineView::paint(QPainter &painter) const
{
    if (m_lineWidth <= 0)
        return;
    painter.save();
    painter.setPen(QPen(m_color, m_lineWidth, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(QPointF(left(), top()), QPointF(left() + width(), top() + height()));
    painter.restore();
}

}  // namespace qv
