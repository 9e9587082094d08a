#include "framework/report/ReportView.h"

namespace qv {

void TReportView::bindData(double) {}

void TReportView::moveBy(double dx, double dy)
{
    m_left += dx;
    m_top += dy;
}

}  // namespace qv
