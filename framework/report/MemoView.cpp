#include "framework/report/MemoView.h"

#include <QPainter>
#include <QRegularExpression>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>

#include "framework/report/ReportDataSet.h"
#include "framework/report/ReportRenderer.h"

namespace qv {

namespace {

// A blank that a line may break at.
bool IsBlank(QChar c)
{
    return c == u' ';
}

// The end of the longest run of the paragraph's whole words from start that fits the room, or -1
// when its first word alone does not.
qsizetype WordsThatFit(const QString &paragraph, qsizetype start, double room,
                       const TReportFont &font)
{
    qsizetype fits = -1;
    for (qsizetype end = start + 1; end <= paragraph.size(); ++end) {
        const bool wordEnds = end == paragraph.size() ||
                              (IsBlank(paragraph[end]) && !IsBlank(paragraph[end - 1]));
        if (!wordEnds)
            continue;
        if (font.printedWidth(QStringView(paragraph).mid(start, end - start)) > room)
            break;
        fits = end;
    }
    return fits;
}

// The end of the most whole characters from start that fit the room, at least one.
qsizetype CharactersThatFit(const QString &paragraph, qsizetype start, double room,
                            const TReportFont &font)
{
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, paragraph);
    characters.setPosition(start);
    qsizetype fits = characters.toNextBoundary();
    for (qsizetype next = characters.toNextBoundary(); next > 0;
         next = characters.toNextBoundary()) {
        if (font.printedWidth(QStringView(paragraph).mid(start, next - start)) > room)
            break;
        fits = next;
    }
    return fits;
}

// The paragraph broken into lines no wider than the room: at the last blank that lets a line fit,
// a word too long for a line of its own between its characters. Blanks at a break are dropped.
void AppendWrapped(QStringList &lines, const QString &paragraph, double room,
                   const TReportFont &font)
{
    qsizetype start = 0;
    do {
        if (font.printedWidth(QStringView(paragraph).mid(start)) <= room) {
            lines << paragraph.mid(start);
            return;
        }
        qsizetype end = WordsThatFit(paragraph, start, room, font);
        if (end < 0)
            end = CharactersThatFit(paragraph, start, room, font);
        lines << paragraph.mid(start, end - start);
        start = end;
        while (start < paragraph.size() && IsBlank(paragraph[start])) ++start;
    } while (start < paragraph.size());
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
    return look().font.metrics().lineSpacing() * double(printedLines().size()) + 2 * GapY;
}

QStringList TMemoView::printedLines() const
{
    const TMemoLook &design = look();
    const double room = width() - 2 * GapX;
    // A memo of no width has no width to wrap to.
    if (!design.wordWrap || room <= 0)
        return lines();
    QStringList printed;
    for (const QString &line : lines()) AppendWrapped(printed, line, room, design.font);
    return printed;
}

QStringList TMemoView::shownLines() const
{
    QStringList shown = printedLines();
    const QFontMetricsF metrics = look().font.metrics();
    constexpr double Rounding = 1e-6;
    const double lastBaseline = height() - GapY - metrics.ascent() + Rounding;
    const qsizetype fitting =
        lastBaseline < 0 ? 1 : qsizetype(std::floor(lastBaseline / metrics.lineSpacing())) + 1;
    if (fitting < shown.size())
        shown.resize(fitting);
    return shown;
}

void TMemoView::shrinkTextToFit()
{
    while (look().font.size > 1 && calcWidth() + 1 > width()) --m_look->font.size;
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
    // Placed by the report-unit metrics that the lines were measured with.
    const QFontMetricsF metrics = design.font.metrics();
    double baseline = textRect.top() + metrics.ascent();
    for (const QString &line : design.wordWrap ? shownLines() : lines()) {
        double x = textRect.left();
        if (design.hAlign != THAlign::Left) {
            // A wrapped line is placed by the width that broke it, which no device exceeds.
            const double free = textRect.width() - (design.wordWrap
                                                        ? design.font.printedWidth(line)
                                                        : metrics.horizontalAdvance(line));
            x += design.hAlign == THAlign::Right ? free : free / 2;
        }
        DrawTextLine(painter, QPointF(x, baseline), line, design.font);
        baseline += metrics.lineSpacing();
    }
}

}  // namespace qv
