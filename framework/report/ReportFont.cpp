#include "framework/report/ReportFont.h"

#include <QHash>
#include <QPaintDevice>
#include <QRawFont>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "framework/report/ReportUnits.h"

namespace qv {

namespace {

// A device of exactly 96 dots per inch that only serves measuring.
class ReportMeasureDevice : public QPaintDevice {
public:
    QPaintEngine *paintEngine() const override { return nullptr; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
            case PdmDpiX:
            case PdmDpiY:
            case PdmPhysicalDpiX:
            case PdmPhysicalDpiY:
                return int(ReportUnitsPerInch);
            case PdmDevicePixelRatio:
                return 1;
            case PdmDevicePixelRatioScaled:
                return int(devicePixelRatioFScale());
            case PdmDepth:
                return 32;
            default:
                return 1000;
        }
    }
};

const QPaintDevice &MeasureDevice()
{
    static const ReportMeasureDevice device;
    return device;
}

QFont MakeFont(const TReportFont &font, double pointSize)
{
    QFont result(font.name);
    result.setPointSizeF(pointSize);
    result.setBold(font.bold);
    result.setItalic(font.italic);
    result.setUnderline(font.underline);
    result.setStrikeOut(font.strikeOut);
    return result;
}

int UsableSize(int size)
{
    return std::max(1, size);
}

// Qt resolves a font to its font engine anew for every new QFont, and again for every device of
// another resolution, which costs more than measuring or drawing a short text with it. A report
// has few fonts, used over and over: each thread keeps the ones it resolved last.
template <typename Value>
class TRecentFonts {
public:
    template <typename Make>
    const Value &get(const TReportFont &font, int dpi, Make make)
    {
        // Texts come in runs of one font: the one found last is asked first.
        if (m_last < m_entries.size() && m_entries[m_last].dpi == dpi &&
            m_entries[m_last].font == font)
            return m_entries[m_last].value;
        for (std::size_t i = 0; i < m_entries.size(); ++i) {
            if (m_entries[i].dpi == dpi && m_entries[i].font == font) {
                m_last = i;
                return m_entries[i].value;
            }
        }
        Entry entry{font, dpi, make()};
        if (m_entries.size() < Capacity) {
            m_entries.push_back(std::move(entry));
            m_last = m_entries.size() - 1;
            return m_entries.back().value;
        }
        m_last = m_next;
        m_next = (m_next + 1) % Capacity;
        m_entries[m_last] = std::move(entry);
        return m_entries[m_last].value;
    }

private:
    static constexpr std::size_t Capacity = 16;
    struct Entry {
        TReportFont font;
        int dpi;
        Value value;
    };
    std::vector<Entry> m_entries;
    std::size_t m_next = 0;
    std::size_t m_last = 0;
};

// The printed width of each character of a font, found once per thread: a list prints millions
// of short texts, and measuring each through Qt's shaping would cost more than printing it.
class TCharWidths {
public:
    // What a character that does not print letter by letter has in place of a width.
    static constexpr double Shaped = -1;

    TCharWidths(const QFont &font, double pixelSize, const QPaintDevice &device)
        : m_metrics(font, &device),
          m_design(QRawFont::fromFont(font)),
          m_ascent(m_metrics.ascent()),
          m_lineSpacing(m_metrics.lineSpacing())
    {
        m_design.setPixelSize(pixelSize);
    }

    const QFontMetricsF &metrics() const { return m_metrics; }
    double ascent() const { return m_ascent; }
    double lineSpacing() const { return m_lineSpacing; }

    // The character's width, or Shaped.
    double width(QChar c)
    {
        if (c.unicode() < FirstCharacters) {
            float &known = m_first[c.unicode()];
            if (known == Unknown)
                known = float(measure(c));
            return known;
        }
        const auto found = m_others.constFind(c.unicode());
        return found != m_others.cend() ? *found : *m_others.insert(c.unicode(), measure(c));
    }

private:
    static constexpr char16_t FirstCharacters = 0x0530;
    static constexpr float Unknown = -2;

    double measure(QChar c) const
    {
        if (!PrintsLetterByLetter(c.unicode()))
            return Shaped;
        double width = m_metrics.horizontalAdvance(c);
        const QList<quint32> glyphs = m_design.glyphIndexesForString(QString(c));
        // A character the font lacks prints in another font, which only the metrics know.
        if (glyphs.size() == 1 && glyphs[0] != 0)
            width = std::max(
                width,
                m_design.advancesForGlyphIndexes(glyphs, QRawFont::UseDesignMetrics).value(0).x());
        return width;
    }

    QFontMetricsF m_metrics;
    QRawFont m_design;
    double m_ascent;
    double m_lineSpacing;
    std::vector<float> m_first = std::vector<float>(FirstCharacters, Unknown);
    QHash<char16_t, double> m_others;
};

TCharWidths &CharWidths(const TReportFont &font)
{
    thread_local TRecentFonts<std::unique_ptr<TCharWidths>> recent;
    return *recent.get(font, int(ReportUnitsPerInch), [&font] {
        const int points = UsableSize(font.size);
        return std::make_unique<TCharWidths>(MakeFont(font, points),
                                             points * ReportUnitsPerInch / 72, MeasureDevice());
    });
}

}  // namespace

bool PrintsLetterByLetter(char32_t character)
{
    switch (QChar::category(character)) {
        case QChar::Other_Control:
        case QChar::Other_Format:
        case QChar::Other_Surrogate:
        case QChar::Mark_NonSpacing:
        case QChar::Mark_SpacingCombining:
        case QChar::Mark_Enclosing:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            return false;
        default:
            break;
    }
    switch (QChar::script(character)) {
        case QChar::Script_Common:
        case QChar::Script_Latin:
        case QChar::Script_Greek:
        case QChar::Script_Cyrillic:
            return true;
        default:
            return false;
    }
}

int FontSizeToHeight(int size)
{
    return -int(std::lround(size * ReportUnitsPerInch / 72));
}

int FontHeightToSize(int height)
{
    return -int(std::lround(height * 72 / ReportUnitsPerInch));
}

int TReportFont::height() const
{
    return FontSizeToHeight(UsableSize(size));
}

QFontMetricsF TReportFont::metrics() const
{
    thread_local TRecentFonts<QFontMetricsF> recent;
    return recent.get(*this, int(ReportUnitsPerInch), [this] {
        return QFontMetricsF(MakeFont(*this, UsableSize(size)), &MeasureDevice());
    });
}

double TReportFont::textWidth(const QString &text) const
{
    return metrics().horizontalAdvance(text);
}

double TReportFont::ascent() const
{
    return CharWidths(*this).ascent();
}

double TReportFont::lineSpacing() const
{
    return CharWidths(*this).lineSpacing();
}

double TReportFont::printedWidth(QStringView text) const
{
    TCharWidths &widths = CharWidths(*this);
    double width = 0;
    for (const QChar c : text) {
        const double advance = widths.width(c);
        if (advance == TCharWidths::Shaped)
            return widths.metrics().horizontalAdvance(text.toString());
        width += advance;
    }
    return width;
}

bool TReportFont::printedAdvances(QStringView text, TPrintedAdvances &advances) const
{
    TCharWidths &widths = CharWidths(*this);
    advances.clear();
    for (const QChar c : text) {
        advances.push_back(widths.width(c));
        if (advances.back() == TCharWidths::Shaped)
            return false;
    }
    return true;
}

QFont TReportFont::paintFont(const QPaintDevice &device) const
{
    thread_local TRecentFonts<QFont> recent;
    const int dpi = device.logicalDpiY();
    return recent.get(*this, dpi, [this, dpi, &device] {
        // Made for the device, so that a painter on it takes the font as it is.
        return QFont(MakeFont(*this, UsableSize(size) * ReportUnitsPerInch / dpi), &device);
    });
}

}  // namespace qv
