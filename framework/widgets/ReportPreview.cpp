#include "framework/widgets/ReportPreview.h"

#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

#include "framework/report/PreparedReport.h"
#include "framework/report/ReportRenderer.h"
#include "framework/report/ReportUnits.h"

namespace qv {

namespace {

// Pixels of background around and between the pages.
constexpr int PageGap = 10;

}  // namespace

TReportPreview::TReportPreview(QWidget *parent) : QAbstractScrollArea(parent)
{
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
}

void TReportPreview::showPreparedReport(std::shared_ptr<const TPreparedReport> report)
{
    m_report = std::move(report);
    updateScrollBars();
    viewport()->update();
}

void TReportPreview::setPlaceholderText(const QString &text)
{
    m_placeholderText = text;
    viewport()->update();
}

void TReportPreview::setZoomMode(TZoomMode mode)
{
    m_zoomMode = mode;
    updateScrollBars();
    viewport()->update();
}

void TReportPreview::setZoom(double zoom)
{
    m_zoom = zoom;
    setZoomMode(TZoomMode::Default);
}

QSizeF TReportPreview::largestPageInUnits() const
{
    QSizeF largest;
    if (m_report) {
        for (const TPreparedPage &page : m_report->pages)
            largest = largest.expandedTo(page.sizeInUnits());
    }
    return largest;
}

double TReportPreview::zoom() const
{
    const QSizeF page = largestPageInUnits() * (viewport()->logicalDpiX() / ReportUnitsPerInch);
    if (m_zoomMode == TZoomMode::Default || page.isEmpty())
        return m_zoom;
    const double widthZoom = (viewport()->width() - 2 * PageGap) / page.width();
    if (m_zoomMode == TZoomMode::PageWidth)
        return std::max(widthZoom, 0.01);
    const double heightZoom = (viewport()->height() - 2 * PageGap) / page.height();
    return std::max(std::min(widthZoom, heightZoom), 0.01);
}

double TReportPreview::pixelsPerUnit() const
{
    return zoom() * viewport()->logicalDpiX() / ReportUnitsPerInch;
}

void TReportPreview::updateScrollBars()
{
    double width = 0;
    double height = PageGap;
    if (m_report) {
        const double scale = pixelsPerUnit();
        for (const TPreparedPage &page : m_report->pages) {
            width = std::max(width, page.sizeInUnits().width() * scale);
            height += page.sizeInUnits().height() * scale + PageGap;
        }
    }
    const QSize content(int(std::ceil(width)) + 2 * PageGap, int(std::ceil(height)));
    horizontalScrollBar()->setRange(0, std::max(0, content.width() - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    verticalScrollBar()->setRange(0, std::max(0, content.height() - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
}

void TReportPreview::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void TReportPreview::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    if (!m_report) {
        painter.setPen(viewport()->palette().color(QPalette::BrightText));
        painter.drawText(viewport()->rect().adjusted(PageGap, PageGap, -PageGap, -PageGap),
                         Qt::AlignCenter | Qt::TextWordWrap, m_placeholderText);
        return;
    }
    const double scale = pixelsPerUnit();
    const double contentWidth = largestPageInUnits().width() * scale + 2 * PageGap;
    const double left = std::max(0.0, (viewport()->width() - contentWidth) / 2) + PageGap -
                        horizontalScrollBar()->value();
    double top = PageGap - verticalScrollBar()->value();
    for (const TPreparedPage &page : m_report->pages) {
        const QSizeF size = page.sizeInUnits() * scale;
        painter.fillRect(QRectF(QPointF(left, top), size), Qt::white);
        painter.save();
        painter.translate(left, top);
        PaintPreparedPage(painter, page, zoom());
        painter.restore();
        top += size.height() + PageGap;
    }
}

}  // namespace qv
