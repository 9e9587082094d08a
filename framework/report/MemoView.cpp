#include "framework/report/MemoView.h"

#include <QPainter>
#include <QRegularExpression>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>
#include <utility>

#include "framework/report/ReportDataSet.h"
#include "framework/report/ReportRenderer.h"

namespace qv {

namespace {

// A blank that a line may break at.
bool IsBlank(QChar c)
{
    return c == u' ';
}

// The printed widths of the parts of one paragraph: from the characters' own widths where the
// text has them, else measured part by part.
class TParagraphWidths {
public:
    TParagraphWidths(const QString &paragraph, const TReportFont &font)
        : m_paragraph(paragraph), m_font(font)
    {
        if (!font.printedAdvances(paragraph, m_sums)) {
            m_sums.clear();
            return;
        }
        // Each character's width becomes the sum of the widths before it.
        double sum = 0;
        for (double &advance : m_sums) sum += std::exchange(advance, sum);
        m_sums.push_back(sum);
    }

    // Of the characters from start to end.
    double width(qsizetype start, qsizetype end) const
    {
        if (!m_sums.empty())
            return m_sums[end] - m_sums[start];
        return m_font.printedWidth(QStringView(m_paragraph).mid(start, end - start));
    }

private:
    const QString &m_paragraph;
    const TReportFont &m_font;
    TPrintedAdvances m_sums;  // of the characters before each position
};

// The end of the longest run of the paragraph's whole words from start that fits the room, or -1
// when its first word alone does not.
qsizetype WordsThatFit(const QString &paragraph, qsizetype start, double room,
                       const TParagraphWidths &widths)
{
    qsizetype fits = -1;
    for (qsizetype end = start + 1; end <= paragraph.size(); ++end) {
        const bool wordEnds =
            end == paragraph.size() || (IsBlank(paragraph[end]) && !IsBlank(paragraph[end - 1]));
        if (!wordEnds)
            continue;
        if (widths.width(start, end) > room)
            break;
        fits = end;
    }
    return fits;
}

// The end of the most whole characters from start that fit the room, at least one.
qsizetype CharactersThatFit(const QString &paragraph, qsizetype start, double room,
                            const TParagraphWidths &widths)
{
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, paragraph);
    characters.setPosition(start);
    qsizetype fits = characters.toNextBoundary();
    for (qsizetype next = characters.toNextBoundary();
         next > 0 && widths.width(start, next) <= room; next = characters.toNextBoundary())
        fits = next;
    return fits;
}

// Breaks the paragraph into lines no wider than the room: at the last blank that lets a line fit,
// a word too long for a line of its own between its characters. Blanks at a break are dropped.
// Calls line(start, end) for each line.
template <typename Line>
void BreakParagraph(const QString &paragraph, double room, const TReportFont &font, Line line)
{
    const TParagraphWidths widths(paragraph, font);
    qsizetype start = 0;
    do {
        if (widths.width(start, paragraph.size()) <= room) {
            line(start, paragraph.size());
            return;
        }
        qsizetype end = WordsThatFit(paragraph, start, room, widths);
        if (end < 0)
            end = CharactersThatFit(paragraph, start, room, widths);
        line(start, end);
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
    qsizetype lineCount = 0;
    forEachPrintedLine([&lineCount](const QString &, qsizetype, qsizetype) { ++lineCount; });
    return look().font.lineSpacing() * double(lineCount) + 2 * GapY;
}

QStringList TMemoView::printedLines() const
{
    QStringList printed;
    forEachPrintedLine([&printed](const QString &paragraph, qsizetype start, qsizetype end) {
        printed << (start == 0 && end == paragraph.size() ? paragraph
                                                          : paragraph.mid(start, end - start));
    });
    return printed;
}

template <typename Line>
void TMemoView::forEachPrintedLine(Line line) const
{
    const TMemoLook &design = look();
    const double room = width() - 2 * GapX;
    const auto breakParagraph = [&](const QString &paragraph) {
        // A memo of no width has no width to wrap to.
        if (!design.wordWrap || room <= 0)
            line(paragraph, 0, paragraph.size());
        else
            BreakParagraph(paragraph, room, design.font,
                           [&](qsizetype start, qsizetype end) { line(paragraph, start, end); });
    };
    if (!m_text.contains(QLatin1Char('\r')) && !m_text.contains(QLatin1Char('\n'))) {
        breakParagraph(m_text);
        return;
    }
    for (const QString &paragraph : lines()) breakParagraph(paragraph);
}

QStringList TMemoView::shownLines() const
{
    QStringList shown = printedLines();
    if (!look().wordWrap)
        return shown;
    const TReportFont &font = look().font;
    constexpr double Rounding = 1e-6;
    const double lastBaseline = height() - GapY - font.ascent() + Rounding;
    const qsizetype fitting =
        lastBaseline < 0 ? 1 : qsizetype(std::floor(lastBaseline / font.lineSpacing())) + 1;
    if (fitting < shown.size())
        shown.resize(fitting);
    return shown;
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
    // Placed by the report-unit metrics that the lines were measured with.
    double baseline = textRect.top() + design.font.ascent();
    for (const QString &line : shownLines()) {
        double x = textRect.left();
        if (design.hAlign != THAlign::Left) {
            // A wrapped line is placed by the width that broke it, which no device exceeds.
            const double free = textRect.width() - (design.wordWrap ? design.font.printedWidth(line)
                                                                    : design.font.textWidth(line));
            x += design.hAlign == THAlign::Right ? free : free / 2;
        }
        DrawTextLine(painter, QPointF(x, baseline), line, design.font);
        baseline += design.font.lineSpacing();
    }
}

}  // namespace qv
