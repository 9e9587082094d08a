#pragma once

class QPainter;
class QPointF;
class QString;

namespace qv {

struct TPreparedPage;
struct TReportFont;

// Paints a prepared page with its top-left corner at the painter's origin, on any device: a
// screen, an image, a PDF or a printer. At zoom 1 the page has its real size on the device (a
// millimetre is a millimetre on paper, 3.78 pixels on a 96-dpi screen). Bars, lines and text stay
// vectors on devices that keep them.
void PaintPreparedPage(QPainter &painter, const TPreparedPage &page, double zoom = 1);
// Draws one line of the text in the font, its baseline starting at the point, in the pen's colour.
// A report PDF gets it as one show of its glyphs, without Qt's shaping; every other device as
// the painter draws it.
void DrawTextLine(QPainter &painter, const QPointF &baseline, const QString &text,
                  const TReportFont &font);

}  // namespace qv
