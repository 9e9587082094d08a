#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

namespace qv {

// The lines drawn along the edges of an object, centred on the edge.
struct TReportFrame {
    bool left = false;
    bool top = false;
    bool bottom = false;
    bool right = false;
    double width = 1;  // report units
    QColor color = Qt::black;

    bool hasLines() const { return left || top || bottom || right; }
    void setAll(bool on) { left = top = bottom = right = on; }
    void paint(QPainter &painter, const QRectF &rect) const;

    bool operator==(const TReportFrame &other) const = default;
};

}  // namespace qv
