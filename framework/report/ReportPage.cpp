#include "framework/report/ReportPage.h"

#include <utility>

#include "framework/report/Report.h"

namespace qv {

TReportPage::TReportPage(TReport &report)
    : m_report(report), m_name(report.uniqueName(QStringLiteral("Page")))
{
}

void TReportPage::setOrientation(TPageOrientation orientation)
{
    if (orientation == m_orientation)
        return;
    m_orientation = orientation;
    std::swap(m_paperWidth, m_paperHeight);
    const double left = m_leftMargin;
    const double top = m_topMargin;
    const double right = m_rightMargin;
    const double bottom = m_bottomMargin;
    if (orientation == TPageOrientation::Landscape) {
        m_leftMargin = top;
        m_rightMargin = bottom;
        m_topMargin = right;
        m_bottomMargin = left;
    } else {
        m_topMargin = left;
        m_bottomMargin = right;
        m_rightMargin = top;
        m_leftMargin = bottom;
    }
}

TReportBand &TReportPage::addPageHeader()
{
    m_bands.push_back(std::make_unique<TReportBand>(m_report, TBandKind::PageHeader));
    return *m_bands.back();
}

TMasterDataBand &TReportPage::addMasterData()
{
    auto band = std::make_unique<TMasterDataBand>(m_report);
    TMasterDataBand &added = *band;
    m_bands.push_back(std::move(band));
    return added;
}

}  // namespace qv
