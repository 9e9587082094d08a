#include "framework/report/ReportRenderer.h"

#include <QPaintDevice>
#include <QPainter>

#include "framework/report/PdfPaintEngine.h"
#include "framework/report/PreparedReport.h"
#include "framework/report/ReportFont.h"
#include "framework/report/ReportUnits.h"

namespace qv {

void PaintPreparedPage(QPainter &painter, const TPreparedPage &page, double zoom)
{
    const QPaintDevice &device = *painter.device();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.scale(zoom * device.logicalDpiX() / ReportUnitsPerInch,
                  zoom * device.logicalDpiY() / ReportUnitsPerInch);
    for (const auto &object : page.objects) object->paint(painter);
    painter.restore();
}

void DrawTextLine(QPainter &painter, const QPointF &baseline, const QString &text,
                  const TReportFont &font)
{
    if (!TPdfPageDevice::drawTextLine(painter, baseline, text, font))
        painter.drawText(baseline, text);
}

}  // namespace qv
