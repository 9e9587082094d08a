#include "framework/report/ShapeView.h"

#include <QPainter>

namespace qv {

std::unique_ptr<TReportView> TShapeView::clone() const
{
    return std::unique_ptr<TReportView>(new TShapeView(*this));
}

void TShapeView::paint(QPainter &painter) const
{
    if (m_fillColor.isValid())
        painter.fillRect(rect(), m_fillColor);
    m_frame.paint(painter, rect());
}

}  // namespace qv
