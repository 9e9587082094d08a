#include "framework/report/ReportFont.h"

#include <QPaintDevice>

#include <algorithm>
#include <cmath>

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
    return QFontMetricsF(MakeFont(*this, UsableSize(size)), &MeasureDevice());
}

double TReportFont::textWidth(const QString &text) const
{
    return metrics().horizontalAdvance(text);
}

QFont TReportFont::paintFont(const QPaintDevice &device) const
{
    return MakeFont(*this, UsableSize(size) * ReportUnitsPerInch / device.logicalDpiY());
}

}  // namespace qv
