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
    if (barcode.standsVertical()) {
        barcode.setWidth(boxWidth);
        if (bounds.height() != 0 && boxHeight != 0)
            barcode.setZoom(boxHeight / bounds.height());
    } else {
        barcode.setHeight(boxHeight);
        if (bounds.width() != 0 && boxWidth != 0)
            barcode.setZoom(boxWidth / bounds.width());
    }
}

}  // namespace qv
