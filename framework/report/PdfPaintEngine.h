#pragma once

#include <QPaintDevice>

#include <memory>

#include "framework/report/PdfDocument.h"

class QPainter;

namespace qv {

class TPdfPaintEngine;
struct TReportFont;

// A page of a report PDF to paint on with a QPainter, one page at a time: 72 dots per inch, so
// that a device unit is a PDF point, with the origin at the top-left corner. Painting turns into
// the page's PDF content; fonts and images go to the document. Each thread paints on a device of
// its own.
class TPdfPageDevice : public QPaintDevice {
public:
    explicit TPdfPageDevice(TPdfDocument &document);
    ~TPdfPageDevice() override;

    // Starts a page of the size; begin painting after it.
    void startPage(const QSizeF &sizeInPoints);
    // The page painted since startPage(), its content compressed; the painter must have ended.
    TPdfPageContent takePage();

    QPaintEngine *paintEngine() const override;

    // Writes one line of text with its baseline starting at the point, in the painter's pen
    // colour, when the painter paints on a page of this kind: as one show of the glyphs, placed
    // by the font's own advances, without Qt's shaping and layout (which cost a PDF of a long
    // list most of its time). False when the painter must draw the text itself: on another
    // device, or a text this cannot write as it would look (underlined, or needing shaping or
    // another font).
    static bool drawTextLine(QPainter &painter, const QPointF &baseline, const QString &text,
                             const TReportFont &font);

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    // The engine of the painter's device when it is a page of this kind and can write the font's
    // texts itself, its state brought up to the painter's.
    static TPdfPaintEngine *textEngine(QPainter &painter, const TReportFont &font);

    std::unique_ptr<TPdfPaintEngine> m_engine;
    QSizeF m_size;
};

}  // namespace qv
