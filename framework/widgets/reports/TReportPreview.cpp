/*
 * Lays out every page of a prepared report in one vertical column inside a scroll area and paints
 * only the pages in view. placeView sets the scroll bars for the scale that pixelsPerUnit gives. A
 * change of report, zoom or size first reads the place with viewPlace, as a page and a share of
 * its height, and restores it afterwards with placeView, so the same spot stays at the top. A
 * scroll by the user goes through followScroll instead, which picks the page showing the most of
 * itself. viewChanged is emitted when the current page or the scale changes.
 */
#include "framework/widgets/reports/TReportPreview.h"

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
    // m_placing is true while placeView moves the bar, so those moves do not recompute the current
    // page.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (!m_placing)
            followScroll();
    });
}

void TReportPreview::showPreparedReport(std::shared_ptr<const TPreparedReport> report)
{
    TViewPlace place = viewPlace();
    m_report = std::move(report);
    // The place is read before the report is swapped. Its page is then clamped into the new
    // report: with page index 7 current and only 3 new pages, it becomes index 2 at the same
    // depth.
    place.page = std::clamp(place.page, 0, std::max(pageCount() - 1, 0));
    placeView(place);
    viewport()->update();
}

int TReportPreview::pageCount() const
{
    return m_report ? int(m_report->pages.size()) : 0;
}

void TReportPreview::showPage(int index)
{
    // A depth of 0 puts the page's top at the view's top. The scroll bar's maximum can stop it
    // short on the last pages.
    placeView({std::clamp(index, 0, std::max(pageCount() - 1, 0)), 0});
    viewport()->update();
}

void TReportPreview::setPlaceholderText(const QString &text)
{
    m_placeholderText = text;
    viewport()->update();
}

void TReportPreview::setZoomMode(TZoomMode mode)
{
    const TViewPlace place = viewPlace();
    m_zoomMode = mode;
    placeView(place);
    viewport()->update();
}

void TReportPreview::setZoom(double zoom)
{
    m_zoom = zoom;
    // Setting a zoom always switches to Default mode, which leaves Whole Page and Page Width.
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
    // This is the largest page in pixels at zoom 1 at the viewport's logical DPI. It is empty
    // without a report, and the set zoom is then returned.
    const QSizeF page = largestPageInUnits() * (viewport()->logicalDpiX() / ReportUnitsPerInch);
    if (m_zoomMode == TZoomMode::Default || page.isEmpty())
        return m_zoom;
    // The fit zooms leave PageGap on each side. A 794-pixel-wide page in a 1000-pixel viewport
    // gives (1000 - 20) / 794 ≈ 1.234.
    const double widthZoom = (viewport()->width() - 2 * PageGap) / page.width();
    if (m_zoomMode == TZoomMode::PageWidth)
        return std::max(widthZoom, 0.01);
    const double heightZoom = (viewport()->height() - 2 * PageGap) / page.height();
    // Whole Page takes the smaller of the two, so the largest page fits both across and down.
    return std::max(std::min(widthZoom, heightZoom), 0.01);
}

double TReportPreview::pixelsPerUnit() const
{
    return zoom() * viewport()->logicalDpiX() / ReportUnitsPerInch;
}

double TReportPreview::pageTop(int index, double scale) const
{
    // Adds the heights of all earlier pages, plus one gap after each, to the top gap. This is
    // linear in index.
    double top = PageGap;
    for (int i = 0; i < index; ++i)
        top += m_report->pages[size_t(i)].sizeInUnits().height() * scale + PageGap;
    return top;
}

TReportPreview::TViewPlace TReportPreview::viewPlace() const
{
    // Without pages, or before the first placeView has set m_scale, the place is the top of the
    // current page.
    if (pageCount() == 0 || m_scale <= 0)
        return {m_currentPage, 0};
    const double height = m_report->pages[size_t(m_currentPage)].sizeInUnits().height() * m_scale;
    // The depth is negative while the view's top lies in the gap above the page. A scroll of 600
    // with the page top at 510 and a height of 900 gives 0.1.
    const double depth = (verticalScrollBar()->value() - pageTop(m_currentPage, m_scale)) / height;
    return {m_currentPage, height > 0 ? depth : 0};
}

void TReportPreview::placeView(const TViewPlace &place)
{
    const int oldPage = m_currentPage;
    const double oldScale = m_scale;
    // The new scale is taken before the sizes are summed. The old scale is kept to tell whether
    // viewChanged is due.
    m_scale = pixelsPerUnit();
    double width = 0;
    double height = PageGap;
    if (m_report) {
        for (const TPreparedPage &page : m_report->pages) {
            width = std::max(width, page.sizeInUnits().width() * m_scale);
            height += page.sizeInUnits().height() * m_scale + PageGap;
        }
    }
    // The width gets one gap on each side. The height already holds the top gap and the gap after
    // each page.
    const QSize content(int(std::ceil(width)) + 2 * PageGap, int(std::ceil(height)));
    m_placing = true;
    // Each range is the content minus the viewport, never below 0.
    horizontalScrollBar()->setRange(0, std::max(0, content.width() - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    verticalScrollBar()->setRange(0, std::max(0, content.height() - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    m_currentPage = place.page;
    if (pageCount() > 0) {
        const double pageHeight =
            m_report->pages[size_t(place.page)].sizeInUnits().height() * m_scale;
        // The gap above the first page stays in view when the view stands at its top.
        const double top = place.page == 0 && place.depth <= 0 ? 0 : pageTop(place.page, m_scale);
        // The value is clamped to the range just set, so a place past the end stops at the bottom.
        verticalScrollBar()->setValue(int(std::lround(top + place.depth * pageHeight)));
    }
    m_placing = false;
    // Emitted only when the page or the scale really differs; the scales are compared exactly.
    if (m_currentPage != oldPage || m_scale != oldScale)
        emit viewChanged();
}

void TReportPreview::followScroll()
{
    const double viewTop = verticalScrollBar()->value();
    const double viewBottom = viewTop + viewport()->height();
    // Walks the pages from the top and stops at the first one starting below the view. Pages above
    // the view get a negative shown height. The strict > keeps the first of equal pages.
    int mostShown = 0;
    double mostShownHeight = -1;
    double top = PageGap;
    for (int i = 0; i < pageCount() && top < viewBottom; ++i) {
        const double bottom = top + m_report->pages[size_t(i)].sizeInUnits().height() * m_scale;
        const double shown = std::min(bottom, viewBottom) - std::max(top, viewTop);
        if (shown > mostShownHeight) {
            mostShown = i;
            mostShownHeight = shown;
        }
        top = bottom + PageGap;
    }
    if (mostShown != m_currentPage) {
        m_currentPage = mostShown;
        emit viewChanged();
    }
}

void TReportPreview::resizeEvent(QResizeEvent *event)
{
    // The place must be read before the base handler, while the viewport still has its old size.
    // placeView then uses the new size, which changes the fit zooms.
    const TViewPlace place = viewPlace();
    QAbstractScrollArea::resizeEvent(event);
    placeView(place);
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
    // Narrower content is centred. Wider content starts at its gap and follows the horizontal bar.
    const double left = std::max(0.0, (viewport()->width() - contentWidth) / 2) + PageGap -
                        horizontalScrollBar()->value();
    double top = PageGap - verticalScrollBar()->value();
    const double pageZoom = zoom();
    // Only the pages in view are drawn: a long report has thousands.
    for (const TPreparedPage &page : m_report->pages) {
        // Drawing stops at the first page below the view. Pages above the view, with their bottom
        // at or above 0, are walked but not drawn.
        if (top >= viewport()->height())
            break;
        const QSizeF size = page.sizeInUnits() * scale;
        if (top + size.height() > 0) {
            // Each page gets a white background and is painted from its own corner. The save and
            // restore keep that translation from adding up across pages.
            painter.fillRect(QRectF(QPointF(left, top), size), Qt::white);
            painter.save();
            painter.translate(left, top);
            PaintPreparedPage(painter, page, pageZoom);
            painter.restore();
        }
        top += size.height() + PageGap;
    }
}

}  // namespace qv
