#include "framework/report/BarcodeView.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

#include "framework/report/DisplayFormat.h"
#include "framework/report/ReportDataSet.h"
#include "framework/report/ReportError.h"
#include "framework/report/ReportRenderer.h"

namespace qv {

std::unique_ptr<TReportView> TBarcodeView::clone() const
{
    return std::unique_ptr<TReportView>(new TBarcodeView(*this));
}

void TBarcodeView::setBarType(TBarcodeType type)
{
    m_barType = type;
    m_codeLength.reset();
}

void TBarcodeView::setText(const QString &text)
{
    m_text = text;
    m_codeLength.reset();
}

void TBarcodeView::setCalcCheckSum(bool calc)
{
    m_calcCheckSum = calc;
    m_codeLength.reset();
}

void TBarcodeView::setRotation(int degrees)
{
    const int quarters = int(std::lround(degrees / 90.0));
    m_rotation = ((quarters % 4) + 4) % 4 * 90;
}

void TBarcodeView::setZoom(double zoom)
{
    m_zoom = zoom;
    const double length = codeLength() * zoom;
    if (standsVertical())
        setHeight(length);
    else
        setWidth(length);
}

double TBarcodeView::codeLength() const
{
    if (!m_codeLength) {
        try {
            m_codeLength = m_text.isEmpty()
                               ? 0
                               : EncodeBarcode(m_barType, m_text, m_calcCheckSum, false).length;
        } catch (const EReportError &) {
            m_codeLength = 0;
        }
    }
    return *m_codeLength;
}

QRectF TBarcodeView::realBounds() const
{
    const double length = codeLength() * m_zoom;
    return standsVertical() ? QRectF(left(), top(), width(), length)
                            : QRectF(left(), top(), length, height());
}

void TBarcodeView::bindData(double)
{
    if (m_dataSet && !m_dataField.isEmpty())
        m_text = ValueText(m_dataSet->fieldValue(m_dataField).value_or(QVariant()));
    m_symbol.reset();
    m_codeLength.reset();
    if (m_text.isEmpty())
        return;
    m_symbol = EncodeBarcode(m_barType, m_text, m_calcCheckSum, m_showText);
    m_codeLength = m_symbol->length;
    const double along = standsVertical() ? height() : width();
    if (m_fitsLength && m_symbol->length > 0 && along > 0)
        m_zoom = along / m_symbol->length;
}

void TBarcodeView::paint(QPainter &painter) const
{
    if (!m_symbol)
        return;
    const double along = standsVertical() ? height() : width();
    const double across = standsVertical() ? width() : height();
    const double length = m_symbol->length * m_zoom;
    const double offset = m_hAlign == THAlign::Right    ? along - length
                          : m_hAlign == THAlign::Center ? (along - length) / 2
                                                        : 0;
    painter.save();
    // From here x runs along the code in its reading direction and y across it, from the bars'
    // top edge.
    switch (m_rotation) {
        case 90:
            painter.translate(left(), top() + along);
            painter.rotate(-90);
            break;
        case 180:
            painter.translate(left() + along, top() + across);
            painter.rotate(180);
            break;
        case 270:
            painter.translate(left() + across, top());
            painter.rotate(90);
            break;
        default:
            painter.translate(left(), top());
    }
    const QFontMetricsF metrics = m_font.metrics();
    const bool withText = m_showText && !m_symbol->texts.empty();
    const double barsHeight = std::max(0.0, across - (withText ? metrics.height() : 0));
    QList<QRectF> bars;
    bars.reserve(qsizetype(m_symbol->bars.size()));
    for (const QRectF &bar : m_symbol->bars) {
        bars.append(QRectF(offset + bar.x() * m_zoom, bar.y() * barsHeight, bar.width() * m_zoom,
                           bar.height() * barsHeight));
    }
    // One call, so that a PDF gets one path of rectangles rather than a drawing state per bar.
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawRects(bars);
    if (withText) {
        painter.setFont(m_font.paintFont(*painter.device()));
        painter.setPen(Qt::black);
        const double baseline = across - metrics.descent();
        for (const TBarcodeSymbol::Text &text : m_symbol->texts) {
            const double width = metrics.horizontalAdvance(text.text);
            double x = offset + text.x * m_zoom;
            if (text.anchor == TBarcodeSymbol::TextAnchor::Centre)
                x -= width / 2;
            else if (text.anchor == TBarcodeSymbol::TextAnchor::Right)
                x -= width;
            DrawTextLine(painter, QPointF(x, baseline), text.text, m_font);
        }
    }
    painter.restore();
}

}  // namespace qv
