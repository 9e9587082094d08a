#include "framework/report/ReportView.h"

namespace qv {

void TReportView::bindData(double) {}

void TReportView::moveBy(double dx, double dy)
{
    m_left += dx;
    m_top += dy;
}

void TReportView::alignInBand(const QSizeF &bandSize)
{
    if (m_align != TViewAlign::Client)
        return;
    m_left = 0;
    m_top = 0;
    m_width = bandSize.width();
    m_height = bandSize.height();
}

}  // namespace qv
