#pragma once

#include "framework/report/HAlign.h"

namespace qv {

class TBarcodeView;

// The horizontal alignment of a format's alignment code: 1 centre, 2 right, any other left.
THAlign AlignmentFromCode(int code);

// Stretches a barcode's bars to span its box (report units): along the box's width, or along its
// height when the code stands at 90 or 270 degrees; across the bars the object takes the box's
// other side. The zoom is measured on the object's own text, and each code bound later is fitted
// to the box again. A box length of 0 leaves the zoom at 1 and the code at its own length; a text
// that cannot be measured leaves the zoom at 1 until a code is bound.
void FitBarcodeToBox(TBarcodeView &barcode, double boxWidth, double boxHeight);

}  // namespace qv
