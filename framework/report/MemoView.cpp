#include "framework/report/MemoView.h"

#include <QPainter>
#include <QRegularExpression>

#include <algorithm>

#include "framework/report/ReportDataSet.h"
#include "framework/report/ReportRenderer.h"

namespace qv {

namespace {

int TextFlags(THAlign align)
{
    switch (align) {
        case THAlign::Right:
            return Qt::AlignRight;
        case THAlign::Center:
            return Qt::AlignHCenter;
        case THAlign::Left:
            break;
    }
    return Qt::AlignLeft;
}

}  // namespace

std::unique_ptr<TReportView> TMemoView::clone() const
{
    return std::unique_ptr<TReportView>(new TMemoView(*this));
}

void TMemoView::bindValues(const TReportValues &values)
{
    if (look().oddLineColor.isValid() && values.line % 2 == 1)
        m_fillColor = look().oddLineColor;
    if ((look().dataSet && !look().dataField.isEmpty()) || !m_text.contains(QLatin1Char('[')))
        return;
    if (m_text.contains(QLatin1String("[Date]")))
        m_text.replace(QLatin1String("[Date]"), values.date());
    if (m_text.contains(QLatin1String("[Time]")))
        m_text.replace(QLatin1String("[Time]"), values.time());
    m_text.replace(QLatin1String("[Page]"), QString::number(values.page))
        .replace(QLatin1String("[Line]"), QString::number(values.line))
        .replace(QLatin1String("[COUNT(0)]"), QString::number(values.count));
}

void TMemoView::bindData(double bandHeight)
{
    const TMemoLook &design = look();
    if (design.stretchMode == TStretchMode::MaxHeight)
        setHeight(std::max(0.0, bandHeight - top()));
    if (design.dataSet && !design.dataField.isEmpty()) {
        const std::optional<QVariant> value = design.dataSet->fieldValue(design.dataField);
        m_text = value ? design.displayFormat.apply(*value) : QString();
    }
    if (design.shrinkToFit)
        shrinkTextToFit();
    if (look().stretchMode == TStretchMode::ActualHeight)
        setHeight(std::max(height(), calcHeight()));
}

bool TMemoView::followsBand() const
{
    return look().stretchMode == TStretchMode::MaxHeight || TReportView::followsBand();
}

void TMemoView::followBandHeight(double bandHeight)
{
    if (look().stretchMode == TStretchMode::MaxHeight)
        setHeight(std::max(0.0, bandHeight - top()));
    else
        TReportView::followBandHeight(bandHeight);
}

QStringList TMemoView::lines() const
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    if (!m_text.contains(QLatin1Char('\r')) && !m_text.contains(QLatin1Char('\n')))
        return {m_text};
    return m_text.split(lineBreak);
}

double TMemoView::calcWidth() const
{
    const QFontMetricsF metrics = look().font.metrics();
    double widest = 0;
    for (const QString &line : lines()) widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest + 2 * GapX;
}

double TMemoView::calcHeight() const
{
    const QFontMetricsF metrics = look().font.metrics();
    double textHeight = 0;
    if (look().wordWrap) {
        const QRectF room(0, 0, std::max(0.0, width() - 2 * GapX), 1e9);
        textHeight = metrics.boundingRect(room, TextFlags(look().hAlign) | Qt::TextWordWrap, m_text)
                         .height();
    } else {
        textHeight = metrics.lineSpacing() * double(lines().size());
    }
    return textHeight + 2 * GapY;
}

void TMemoView::shrinkTextToFit()
{
    // The text needs its width and the gaps, and a unit to spare.
    const double room = width() - 1 - 2 * GapX;
    if (room <= 0) {
        m_look->font.size = 1;
        return;
    }
    const int ownSize = std::max(1, look().font.size);
    // Between the largest size known to fit (0: none yet) and the smallest known not to.
    int fitting = 0;
    int tooLarge = ownSize + 1;
    const auto tryFit = [&](int size) {
        m_look->font.size = size;
        const double needed = calcWidth() - 2 * GapX;
        (needed <= room ? fitting : tooLarge) = size;
        return needed;
    };
    // A text's width grows nearly in proportion to its size. It is measured first at the memo's
    // own size, or at 48 points when that is larger: one measurement at a size of hundreds of
    // points costs several at a small one.
    const int first = std::min(ownSize, 48);
    const double firstNeeded = tryFit(first);
    if (fitting == ownSize)
        return;
    // The size in proportion to the room is the guess; a bracket around it widens by doubling
    // steps until the answer lies in it, and is then halved down to it.
    if (tooLarge - fitting > 1) {
        const double proportional = first * room / std::max(firstNeeded, 1e-9);
        const int guess = int(std::clamp(proportional, fitting + 1.0, tooLarge - 1.0));
        tryFit(guess);
        const bool up = fitting == guess;
        for (int step = 1; tooLarge - fitting > 1; step *= 2) {
            const int next = up ? std::min(fitting + step, tooLarge - 1)
                                : std::max(tooLarge - step, fitting + 1);
            tryFit(next);
            if ((fitting == next) != up)
                break;
        }
    }
    while (tooLarge - fitting > 1) tryFit(fitting + (tooLarge - fitting) / 2);
    m_look->font.size = std::max(1, fitting);
}

void TMemoView::paint(QPainter &painter) const
{
    if (m_fillColor.isValid())
        painter.fillRect(rect(), m_fillColor);
    if (!m_text.isEmpty())
        paintText(painter);
    look().frame.paint(painter, rect());
}

void TMemoView::paintText(QPainter &painter) const
{
    const TMemoLook &design = look();
    painter.setFont(design.font.paintFont(*painter.device()));
    painter.setPen(Qt::black);
    const QRectF textRect = rect().adjusted(GapX, GapY, -GapX, 0);
    if (design.wordWrap) {
        DrawTextInBox(painter, textRect, design.hAlign,
                      TextFlags(design.hAlign) | Qt::AlignTop | Qt::TextWordWrap, m_text,
                      design.font);
    } else {
        // Placed by the report-unit metrics that shrinking measured with.
        const QFontMetricsF metrics = design.font.metrics();
        double baseline = textRect.top() + metrics.ascent();
        for (const QString &line : lines()) {
            double x = textRect.left();
            if (design.hAlign != THAlign::Left) {
                const double free = textRect.width() - metrics.horizontalAdvance(line);
                x += design.hAlign == THAlign::Right ? free : free / 2;
            }
            DrawTextLine(painter, QPointF(x, baseline), line, design.font);
            baseline += metrics.lineSpacing();
        }
    }
}

}  // namespace qv
