#pragma once

#include <QColor>

#include "framework/report/ReportFrame.h"
#include "framework/report/ReportView.h"

namespace qv {

// A rectangle: filled, and outlined by its frame (all four lines unless set otherwise).
class TShapeView : public TReportView {
public:
    TShapeView() { m_frame.setAll(true); }

    std::unique_ptr<TReportView> clone() const override;
    void paint(QPainter &painter) const override;

    // An invalid colour fills nothing.
    const QColor &fillColor() const { return m_fillColor; }
    void setFillColor(const QColor &color) { m_fillColor = color; }
    TReportFrame &frame() { return m_frame; }
    const TReportFrame &frame() const { return m_frame; }

private:
    TShapeView(const TShapeView &) = default;

    QColor m_fillColor;
    TReportFrame m_frame;
};

}  // namespace qv
