#include "framework/report/ReportPage.h"

#include <QPageSize>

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

void TReportPage::setPaperSize(int code)
{
    m_paperSize = code;
    const QPageSize::PageSizeId id = QPageSize::id(code);
    if (code == CustomPaperSize || id == QPageSize::Custom)
        return;
    const QSizeF size = QPageSize::size(id, QPageSize::Millimeter);
    const bool landscape = m_orientation == TPageOrientation::Landscape;
    m_paperWidth = landscape ? size.height() : size.width();
    m_paperHeight = landscape ? size.width() : size.height();
}

TReportBand &TReportPage::addBand(TBandKind kind)
{
    m_bands.push_back(std::make_unique<TReportBand>(m_report, kind));
    return *m_bands.back();
}

TReportBand &TReportPage::addPageHeader()
{
    return addBand(TBandKind::PageHeader);
}

TReportBand &TReportPage::addColumnHeader()
{
    return addBand(TBandKind::ColumnHeader);
}

TReportBand &TReportPage::addPageFooter()
{
    return addBand(TBandKind::PageFooter);
}

TReportBand &TReportPage::addReportSummary()
{
    return addBand(TBandKind::ReportSummary);
}

TMasterDataBand &TReportPage::addMasterData()
{
    auto band = std::make_unique<TMasterDataBand>(m_report);
    TMasterDataBand &added = *band;
    m_bands.push_back(std::move(band));
    return added;
}

}  // namespace qv
