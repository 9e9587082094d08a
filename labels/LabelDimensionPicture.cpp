#include "labels/LabelDimensionPicture.h"

#include "framework/core/Translation.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace qv {

namespace {

// The drawing's own units; the widget scales them to its size.
constexpr QSizeF DrawingSize(260, 200);
constexpr QRectF Sheet(40, 30, 150, 140);
constexpr QPointF FirstCell(60, 50);
constexpr QSizeF Cell(55, 30);
constexpr QSizeF Pitch(65, 40);
constexpr int Columns = 2;
constexpr int Rows = 3;
// A caption's pixel size, and the smallest a caption too long for its room is drawn at.
constexpr int CaptionPixelSize = 11;
constexpr int SmallestCaptionPixelSize = 6;

QRectF CellAt(int column, int row)
{
    return {FirstCell + QPointF(column * Pitch.width(), row * Pitch.height()), Cell};
}

// A measure from one point to another with arrow heads at both ends.
void Measure(QPainter &painter, QPointF from, QPointF to)
{
    painter.drawLine(from, to);
    const QLineF line(from, to);
    for (const QLineF &end : {line, QLineF(to, from)}) {
        QLineF head = end;
        head.setLength(5);
        QLineF side1 = head, side2 = head;
        side1.setAngle(head.angle() + 25);
        side2.setAngle(head.angle() - 25);
        QPainterPath path(end.p1());
        path.lineTo(side1.p2());
        path.lineTo(side2.p2());
        path.closeSubpath();
        painter.fillPath(path, painter.pen().color());
    }
}

// The largest pixel size, up to the caption size, at which the text fits the room's width.
int FittingPixelSize(QFont font, const QString &text, qreal width)
{
    int size = CaptionPixelSize;
    for (; size > SmallestCaptionPixelSize; --size) {
        font.setPixelSize(size);
        if (QFontMetricsF(font).horizontalAdvance(text) <= width)
            break;
    }
    return size;
}

}  // namespace

std::vector<TDimensionCaption> DimensionCaptions(const QFont &font)
{
    const QRectF first = CellAt(0, 0);
    const QRectF right = CellAt(1, 1);
    const struct {
        const char *text;
        QRectF room;
        Qt::Alignment alignment;
    } places[] = {
        // The paper above the sheet.
        {N_("Paper"), QRectF(Sheet.left(), 0, Sheet.width(), 18), Qt::AlignCenter},
        // The margins left of the first label.
        {N_("Margins"), QRectF(0, first.top(), Sheet.left() - 2, first.height()),
         Qt::AlignRight | Qt::AlignVCenter},
        // The layout of one label inside it.
        {N_("Layout"), first.adjusted(2, 2, -2, -8), Qt::AlignCenter},
        // The pitch right of the sheet.
        {N_("Pitch"),
         QRectF(Sheet.right() + 14, right.top(), DrawingSize.width() - Sheet.right() - 14,
                Pitch.height()),
         Qt::AlignLeft | Qt::AlignVCenter},
        // The cells, columns by rows, below it.
        {N_("Cells"),
         QRectF(Sheet.left(), Sheet.bottom() + 2, Sheet.width(),
                DrawingSize.height() - Sheet.bottom() - 2),
         Qt::AlignCenter},
    };
    std::vector<TDimensionCaption> captions;
    for (const auto &place : places) {
        const QString text = _(place.text);
        captions.push_back(
            {text, place.room, place.alignment, FittingPixelSize(font, text, place.room.width())});
    }
    return captions;
}

TLabelDimensionPicture::TLabelDimensionPicture(QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

QSize TLabelDimensionPicture::sizeHint() const
{
    return DrawingSize.toSize();
}

QSize TLabelDimensionPicture::minimumSizeHint() const
{
    return (DrawingSize * 0.6).toSize();
}

void TLabelDimensionPicture::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(width() / DrawingSize.width(), height() / DrawingSize.height());

    const QPalette &colours = palette();
    painter.setPen(colours.color(QPalette::Text));
    painter.setBrush(colours.color(QPalette::Base));
    painter.drawRect(Sheet);
    painter.setBrush(colours.color(QPalette::AlternateBase));
    for (int row = 0; row < Rows; ++row)
        for (int column = 0; column < Columns; ++column)
            painter.drawRoundedRect(CellAt(column, row), 3, 3);

    painter.setPen(colours.color(QPalette::WindowText));
    // The paper above and right of the sheet.
    Measure(painter, Sheet.topLeft() - QPointF(0, 10), Sheet.topRight() - QPointF(0, 10));
    Measure(painter, Sheet.topRight() + QPointF(10, 0), Sheet.bottomRight() + QPointF(10, 0));
    // The margins from the sheet's edges to the first label.
    const QRectF first = CellAt(0, 0);
    Measure(painter, QPointF(Sheet.left(), first.center().y()),
            QPointF(first.left(), first.center().y()));
    Measure(painter, QPointF(first.center().x(), Sheet.top()),
            QPointF(first.center().x(), first.top()));
    // The layout of one label inside it.
    Measure(painter, first.bottomLeft() - QPointF(0, 6), first.bottomRight() - QPointF(0, 6));
    // The pitch from a label to the next, across and down.
    const QRectF right = CellAt(1, 1);
    Measure(painter, QPointF(first.left(), right.bottom() + 4),
            QPointF(right.left(), right.bottom() + 4));
    Measure(painter, QPointF(right.right() + 6, right.top()),
            QPointF(right.right() + 6, CellAt(1, 2).top()));

    QFont font = painter.font();
    for (const TDimensionCaption &caption : DimensionCaptions(font)) {
        font.setPixelSize(caption.pixelSize);
        painter.setFont(font);
        painter.drawText(caption.room, int(caption.alignment), caption.text);
    }
}

}  // namespace qv
