#pragma once

class QPainter;

namespace qv {

struct TPreparedPage;

// Paints a prepared page with its top-left corner at the painter's origin, on any device: a
// screen, an image, a PDF or a printer. At zoom 1 the page has its real size on the device (a
// millimetre is a millimetre on paper, 3.78 pixels on a 96-dpi screen). Bars, lines and text stay
// vectors on devices that keep them.
void PaintPreparedPage(QPainter &painter, const TPreparedPage &page, double zoom = 1);

}  // namespace qv
