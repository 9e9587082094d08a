#pragma once

#include <QColor>

#include "framework/report/ReportView.h"

namespace qv {

// A straight line from the object's top-left corner to its bottom-right one: a width with no
// height draws a horizontal rule, a height with no width a vertical one.
class TLineView : public TReportView {
public:
    TLineView() = default;

    std::unique_ptr<TReportView> clone() const override;
    void paint(QPainter &painter) const override;

    // Report units; 0 or less draws nothing.
    double lineWidth() const { return m_lineWidth; }
    void setLineWidth(double width) { m_lineWidth = width; }
    const QColor &color() const { return m_color; }
    void setColor(const QColor &color) { m_color = color; }

private:
    TLineView(const TLineView &) = default;

    double m_lineWidth = 1;
    QColor m_color = Qt::black;
};

}  // namespace qv
