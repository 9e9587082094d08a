#include "framework/report/ReportFont.h"

#include <QPaintDevice>

#include <algorithm>
#include <cmath>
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
        for (const Entry &entry : m_entries) {
            if (entry.dpi == dpi && entry.font == font)
                return entry.value;
        }
        Entry entry{font, dpi, make()};
        if (m_entries.size() < Capacity) {
            m_entries.push_back(std::move(entry));
            return m_entries.back().value;
        }
        Entry &oldest = m_entries[m_next];
        m_next = (m_next + 1) % Capacity;
        oldest = std::move(entry);
        return oldest.value;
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
};

}  // namespace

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
