#include "labels/LabelLayout.h"

#include "framework/report/BarcodeView.h"

namespace qv {

THAlign AlignmentFromCode(int code)
{
    switch (code) {
        case 1:
            return THAlign::Center;
        case 2:
            return THAlign::Right;
        default:
            return THAlign::Left;
    }
}

void FitBarcodeToBox(TBarcodeView &barcode, double boxWidth, double boxHeight)
{
    barcode.setZoom(1);
    const QRectF bounds = barcode.realBounds();
    const bool vertical = barcode.standsVertical();
    const double boxLength = vertical ? boxHeight : boxWidth;
    const double measured = vertical ? bounds.height() : bounds.width();
    if (vertical)
        barcode.setWidth(boxWidth);
    else
        barcode.setHeight(boxHeight);
    if (measured != 0 && boxLength != 0)
        barcode.setZoom(boxLength / measured);
    if (boxLength <= 0)
        return;
    // The code printed is known only when the item's data reaches the object, so the bars are
    // fitted to the box again then; the object holds the box meanwhile, even for a type that
    // cannot encode the text measured here.
    if (vertical)
        barcode.setHeight(boxLength);
    else
        barcode.setWidth(boxLength);
    barcode.setFitsLength(true);
}

}  // namespace qv
