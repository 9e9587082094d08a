/*
 * Lays the page's bands out once, when the canvas is built, and keeps every geometry in report
 * units measured from the page's top-left corner. toCanvas turns those units into pixels by
 * scaling with the zoom and screen dpi and adding the desk gap. m_placed pairs each object of a
 * laid-out band with a copy of its band rectangle and is what gets painted; m_objectOrder holds
 * only the unaligned objects and drives selection, hit tests and Tab. A left press opens a Drag
 * that holds the object's state from before the drag, moves reshape the object through
 * SetDesignRect, and the release records one history step. Keys and outside edits go through
 * changeSelected instead, which captures, applies and records in that order.
 */
#include "framework/widgets/reports/TReportDesignCanvas.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "framework/report/BarcodeView.h"
#include "framework/report/PreparedReport.h"
#include "framework/report/ReportPage.h"
#include "framework/report/ReportRenderer.h"
#include "framework/report/ReportUnits.h"

namespace qv {

namespace {

constexpr double PageGap = 16;       // pixels of the desk around the paper
constexpr double HandleSize = 7;     // pixels
constexpr double HitTolerance = 2;   // pixels around an object that still hit it
constexpr double DragThreshold = 3;  // pixels
constexpr double MinZoom = 0.25;
constexpr double MaxZoom = 8;
// Object sizes and the arrow-key step are in report units, converted from millimetres once at
// start-up.
const double MinObjectSize = MmToReportUnits(1);
const double KeyStep = MmToReportUnits(1);
constexpr double FineKeyStep = 1;

// Rounds to the nearest tenth of a millimetre by going to tenths of a mm, rounding and coming
// back, so a place at 2.66 mm lands on 2.7 mm and one at 2.64 mm on 2.6 mm.
double SnapToGrid(double units)
{
    return std::round(units / ReportUnitsPerMm * 10) / 10 * ReportUnitsPerMm;
}

// The object as the designer draws it in its band: its design text rather than a row's value, and
// a barcode encoded from its own text.
std::unique_ptr<TReportView> DesignCopy(const TReportView &object, const QRectF &band)
{
    // Painting works on a clone so the designed object keeps its data set and visibility; a hidden
    // object is still shown while designing.
    std::unique_ptr<TReportView> copy = object.clone();
    copy->setVisible(true);
    // Aligned objects take their size from the band here, and moveBy turns the band-relative
    // rectangle into page units, which is what the prepared page holds.
    copy->alignInBand(band.size());
    copy->moveBy(band.left(), band.top());
    if (auto *barcode = dynamic_cast<TBarcodeView *>(copy.get())) {
        // Only the copy loses its data set, so the report's own barcode still binds to rows when
        // it prints.
        barcode->setDataSet(nullptr);
        try {
            barcode->bindData(0);
        } catch (const std::exception &) {
            // A text its type cannot encode shows no bars; the object's outline still shows it.
        }
    }
    return copy;
}

}  // namespace

// Bands are stacked in two passes, every page header first and then every master data band, each
// starting where the last one ended; bands of other kinds get no rectangle and their objects are
// neither painted nor selectable.
TReportDesignCanvas::TReportDesignCanvas(TReportPage &page, TDesignHistory &history,
                                         QWidget *parent)
    : QWidget(parent), m_page(page), m_history(history)
{
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    const double x = MmToReportUnits(page.leftMargin());
    const double printableWidth =
        MmToReportUnits(page.paperWidth() - page.leftMargin() - page.rightMargin());
    double y = MmToReportUnits(page.topMargin());
    for (const TBandKind kind : {TBandKind::PageHeader, TBandKind::MasterData}) {
        for (const auto &band : page.bands()) {
            if (band->kind() != kind)
                continue;
            // A band width of zero or less means the printable width between the side margins.
            const double width = band->width() > 0 ? band->width() : printableWidth;
            m_bandRects.emplace_back(x, y, width, band->height());
            for (const auto &object : band->objects()) {
                // Placed keeps a copy of the rectangle, so later growth of m_bandRects cannot
                // leave it dangling; every object is painted, aligned or not.
                m_placed.push_back({object.get(), m_bandRects.back()});
                // An object that follows its band's size has no place of its own to change.
                if (object->align() == TViewAlign::None)
                    m_objectOrder.push_back(object.get());
            }
            // For example, with a 10 mm top margin a master data band starts at 10 mm plus the
            // heights of all page headers.
            y += band->height();
        }
    }
    // The widget takes the paper's full pixel size so that the scroll area can scroll over all of
    // it.
    resize(sizeHint());
}

void TReportDesignCanvas::setZoom(double zoom)
{
    // Zoom is kept between 0.25 and 8; resizing lets the scroll area pick up the new size.
    m_zoom = std::clamp(zoom, MinZoom, MaxZoom);
    resize(sizeHint());
    update();
}

void TReportDesignCanvas::select(TReportView *object)
{
    // Objects outside m_objectOrder, such as band-aligned ones or objects of another page, turn
    // into a cleared selection.
    if (object &&
        std::find(m_objectOrder.begin(), m_objectOrder.end(), object) == m_objectOrder.end())
        object = nullptr;
    // No repaint and no signal when nothing changes, so selecting the same object again is
    // harmless.
    if (object == m_selected)
        return;
    m_selected = object;
    update();
    emit selectionChanged();
}

QRectF TReportDesignCanvas::objectRectOnCanvas(const TReportView &object) const
{
    // An object that was never placed yields an empty rectangle, so it can be neither hit nor
    // drawn.
    const Placed *where = placed(object);
    if (!where)
        return {};
    const QRectF onPage = object.rect().translated(where->band.topLeft());
    return QRectF(toCanvas(onPage.topLeft()), toCanvas(onPage.bottomRight()));
}

void TReportDesignCanvas::changeSelected(const std::function<void(TReportView &)> &change)
{
    if (!m_selected)
        return;
    // The state is captured before the change so the history can restore it; the change and its
    // record form a single undo step.
    const TDesignObjectState before = TDesignObjectState::capture(*m_selected);
    change(*m_selected);
    m_history.record(*m_selected, before);
    update();
    emit objectChanged();
}

QSize TReportDesignCanvas::sizeHint() const
{
    // Paper size in pixels plus the gap on both sides, rounded up: a paper 800 pixels wide at the
    // current zoom asks for 832.
    const double units = pixelsPerUnit();
    return QSize(int(std::ceil(MmToReportUnits(m_page.paperWidth()) * units + 2 * PageGap)),
                 int(std::ceil(MmToReportUnits(m_page.paperHeight()) * units + 2 * PageGap)));
}

double TReportDesignCanvas::pixelsPerUnit() const
{
    // Scales by the widget's logical dpi, so a zoom of 1 shows the paper at the screen's nominal
    // size whatever the dpi.
    return m_zoom * logicalDpiX() / ReportUnitsPerInch;
}

QPointF TReportDesignCanvas::pageOrigin() const
{
    return QPointF(PageGap, PageGap);
}

QPointF TReportDesignCanvas::toCanvas(const QPointF &pageUnits) const
{
    return pageOrigin() + pageUnits * pixelsPerUnit();
}

const TReportDesignCanvas::Placed *TReportDesignCanvas::placed(const TReportView &object) const
{
    const auto found = std::find_if(m_placed.begin(), m_placed.end(),
                                    [&object](const Placed &p) { return p.object == &object; });
    return found == m_placed.end() ? nullptr : &*found;
}

// Clockwise from the top-left corner.
std::vector<QRectF> TReportDesignCanvas::handleRects(const QRectF &rect) const
{
    // The index order here is shared with the edges table in handleEdges and the cursor table in
    // mouseMoveEvent; changing one means changing all three.
    const QPointF centres[] = {rect.topLeft(),     QPointF(rect.center().x(), rect.top()),
                               rect.topRight(),    QPointF(rect.right(), rect.center().y()),
                               rect.bottomRight(), QPointF(rect.center().x(), rect.bottom()),
                               rect.bottomLeft(),  QPointF(rect.left(), rect.center().y())};
    std::vector<QRectF> handles;
    for (const QPointF &centre : centres) {
        handles.emplace_back(centre - QPointF(HandleSize / 2, HandleSize / 2),
                             QSizeF(HandleSize, HandleSize));
    }
    return handles;
}

int TReportDesignCanvas::handleEdges(int handle)
{
    static const int edges[] = {
        LeftEdge | TopEdge,     TopEdge,    RightEdge | TopEdge,   RightEdge,
        RightEdge | BottomEdge, BottomEdge, LeftEdge | BottomEdge, LeftEdge};
    // handle must lie in 0..7, as handleAt returns it.
    return edges[handle];
}

int TReportDesignCanvas::handleAt(const QPointF &point) const
{
    if (!m_selected)
        return -1;
    // Handles are tested in index order, so on an object too small to separate them the lower
    // index wins.
    const std::vector<QRectF> handles = handleRects(objectRectOnCanvas(*m_selected));
    for (int i = 0; i < int(handles.size()); ++i) {
        if (handles[std::size_t(i)].contains(point))
            return i;
    }
    return -1;
}

// The topmost, that is the last painted, object under the point that can be selected.
TReportView *TReportDesignCanvas::objectAt(const QPointF &point) const
{
    // Walks backwards because objects are painted in list order; the tolerance widens each box by
    // two pixels per side so thin lines can still be hit.
    for (auto it = m_objectOrder.rbegin(); it != m_objectOrder.rend(); ++it) {
        const QRectF hit = objectRectOnCanvas(**it).adjusted(-HitTolerance, -HitTolerance,
                                                             HitTolerance, HitTolerance);
        if (hit.contains(point))
            return *it;
    }
    return nullptr;
}

void TReportDesignCanvas::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    // Takes focus so that arrow keys and Tab reach this canvas after a click.
    setFocus(Qt::MouseFocusReason);
    const QPointF point = event->position();
    int edges = NoEdge;
    // The selected object's handles are tested before any object, so a handle lying over another
    // object resizes instead of switching the selection.
    if (const int handle = handleAt(point); handle >= 0)
        edges = handleEdges(handle);
    else
        select(objectAt(point));
    // A drag opens even for a plain click; it stays idle until the pointer leaves the threshold,
    // and a press on bare desk clears the selection and opens none.
    if (m_selected)
        m_drag = Drag{m_selected, edges, point, TDesignObjectState::capture(*m_selected), false};
}

void TReportDesignCanvas::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF point = event->position();
    if (m_drag) {
        dragTo(point);
        return;
    }
    static const Qt::CursorShape handleCursors[] = {
        Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor, Qt::SizeHorCursor,
        Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor, Qt::SizeHorCursor};
    const int handle = handleAt(point);
    // Hovering shows the resize cursor of the handle, the move cursor over a selectable object and
    // the arrow elsewhere.
    setCursor(handle >= 0       ? handleCursors[handle]
              : objectAt(point) ? Qt::SizeAllCursor
                                : Qt::ArrowCursor);
}

void TReportDesignCanvas::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_drag || event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    // The final position is applied before recording, so the history step ends at where the button
    // was released.
    dragTo(event->position());
    m_history.record(*m_drag->object, m_drag->before);
    m_drag.reset();
    // Emitted after any press and release on an object, including a click that never moved it.
    emit objectChanged();
}

void TReportDesignCanvas::dragTo(const QPointF &point)
{
    // A click that trembles by a pixel is no move: it would put the object on the grid.
    if (!m_drag->moving && (point - m_drag->start).manhattanLength() < DragThreshold)
        return;
    m_drag->moving = true;
    // Each step starts again from the pointer's start and the rectangle from before the drag, so
    // snapping errors do not add up over many moves.
    const QPointF delta = (point - m_drag->start) / pixelsPerUnit();
    const QRectF start = m_drag->before.rect;
    QRectF rect = start;
    if (m_drag->edges == NoEdge) {
        // A move snaps only the top-left corner; the size stays as it was.
        rect.moveTo(SnapToGrid(start.left() + delta.x()), SnapToGrid(start.top() + delta.y()));
    } else {
        double left = start.left();
        double top = start.top();
        double right = start.right();
        double bottom = start.bottom();
        if (m_drag->edges & LeftEdge)
            left = std::min(SnapToGrid(left + delta.x()), right - MinObjectSize);
        if (m_drag->edges & RightEdge)
            right = std::max(SnapToGrid(right + delta.x()), left + MinObjectSize);
        if (m_drag->edges & TopEdge)
            top = std::min(SnapToGrid(top + delta.y()), bottom - MinObjectSize);
        if (m_drag->edges & BottomEdge)
            bottom = std::max(SnapToGrid(bottom + delta.y()), top + MinObjectSize);
        rect = QRectF(QPointF(left, top), QPointF(right, bottom));
    }
    SetDesignRect(*m_drag->object, rect);
    update();
}

void TReportDesignCanvas::keyPressEvent(QKeyEvent *event)
{
    QPointF direction;
    // Only the arrow keys are handled; any other key goes to QWidget.
    switch (event->key()) {
        case Qt::Key_Left:
            direction = QPointF(-1, 0);
            break;
        case Qt::Key_Right:
            direction = QPointF(1, 0);
            break;
        case Qt::Key_Up:
            direction = QPointF(0, -1);
            break;
        case Qt::Key_Down:
            direction = QPointF(0, 1);
            break;
        default:
            return QWidget::keyPressEvent(event);
    }
    // With nothing selected the arrow key is passed on rather than swallowed.
    if (!m_selected)
        return QWidget::keyPressEvent(event);
    // Ctrl picks the fine step of one unit and Shift resizes instead of moving; with both, each
    // key press resizes by one unit.
    const double step = event->modifiers().testFlag(Qt::ControlModifier) ? FineKeyStep : KeyStep;
    moveOrResizeSelected(direction * step, event->modifiers().testFlag(Qt::ShiftModifier));
}

void TReportDesignCanvas::moveOrResizeSelected(QPointF delta, bool resize)
{
    changeSelected([&](TReportView &object) {
        QRectF rect = object.rect();
        if (resize) {
            // Resizing keeps the top-left corner and never goes below 1 mm, so Shift+Left shrinks
            // the width; key steps are not snapped to the grid.
            rect.setWidth(std::max(MinObjectSize, rect.width() + delta.x()));
            rect.setHeight(std::max(MinObjectSize, rect.height() + delta.y()));
        } else {
            rect.translate(delta);
        }
        SetDesignRect(object, rect);
    });
}

bool TReportDesignCanvas::focusNextPrevChild(bool next)
{
    const int count = int(m_objectOrder.size());
    // With no selectable objects, Tab leaves the canvas as usual.
    if (count == 0)
        return QWidget::focusNextPrevChild(next);
    const auto current = std::find(m_objectOrder.begin(), m_objectOrder.end(), m_selected);
    // With nothing selected, the start index is put just outside the list, so Tab lands on the
    // first object and Shift+Tab on the last.
    int index =
        current == m_objectOrder.end() ? (next ? -1 : count) : int(current - m_objectOrder.begin());
    // The double modulo keeps the index in range going backwards: with 3 objects, stepping back
    // from 0 gives (-1 % 3 + 3) % 3 = 2.
    index = ((index + (next ? 1 : -1)) % count + count) % count;
    select(m_objectOrder[std::size_t(index)]);
    return true;
}

void TReportDesignCanvas::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintPage(painter);
    paintSelection(painter);
}

void TReportDesignCanvas::paintPage(QPainter &painter) const
{
    // The whole widget is filled as desk first, then the paper goes on top at the page origin.
    painter.fillRect(rect(), palette().color(QPalette::Mid));
    const double units = pixelsPerUnit();
    const QSizeF paper(MmToReportUnits(m_page.paperWidth()), MmToReportUnits(m_page.paperHeight()));
    const QRectF paperRect(pageOrigin(), paper * units);
    painter.fillRect(paperRect, Qt::white);
    // A pen width of 0 draws one pixel at any zoom.
    painter.setPen(QPen(Qt::black, 0));
    painter.drawRect(paperRect);

    painter.setPen(QPen(QColor(180, 180, 180), 0, Qt::DotLine));
    const QRectF printable(
        QPointF(MmToReportUnits(m_page.leftMargin()), MmToReportUnits(m_page.topMargin())),
        QPointF(paper.width() - MmToReportUnits(m_page.rightMargin()),
                paper.height() - MmToReportUnits(m_page.bottomMargin())));
    painter.drawRect(QRectF(toCanvas(printable.topLeft()), toCanvas(printable.bottomRight())));
    painter.setPen(QPen(QColor(90, 120, 200), 0, Qt::DashLine));
    for (const QRectF &band : m_bandRects)
        painter.drawRect(QRectF(toCanvas(band.topLeft()), toCanvas(band.bottomRight())));

    // A prepared page is rebuilt from design copies on every paint, so it always shows the
    // objects' current state.
    TPreparedPage page{m_page.paperWidth(), m_page.paperHeight(), {}};
    for (const Placed &where : m_placed) {
        page.objects.push_back(DesignCopy(*where.object, where.band));
    }
    painter.save();
    // Translating to the page origin puts the renderer's page corner on the paper drawn above.
    painter.translate(pageOrigin());
    PaintPreparedPage(painter, page, m_zoom);
    painter.restore();

    painter.setPen(QPen(QColor(160, 160, 160), 0, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    // Outlines are drawn after the renderer so every selectable object stays visible even when it
    // paints nothing, such as a barcode that could not encode its text.
    for (TReportView *object : m_objectOrder) painter.drawRect(objectRectOnCanvas(*object));
}

void TReportDesignCanvas::paintSelection(QPainter &painter) const
{
    // Painted after the page, so the selection frame and handles lie over every object.
    if (!m_selected)
        return;
    const QRectF selection = objectRectOnCanvas(*m_selected);
    painter.setPen(QPen(palette().color(QPalette::Highlight), 0, Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(selection);
    painter.setPen(QPen(Qt::black, 0));
    painter.setBrush(palette().color(QPalette::Highlight));
    // Handles come from the same on-canvas rectangle that handleAt tests, so what is drawn is what
    // can be grabbed.
    for (const QRectF &handle : handleRects(selection)) painter.drawRect(handle);
}

}  // namespace qv
