#pragma once

class QWidget;

namespace qv {

// A design size in pixels: mode 0 by the "Form Scale" setting and the pixels per inch of the
// latest base window's monitor, 1 by the form scale only, 2 by the pixels per inch only, any other
// mode unchanged. Rounded half to even.
int ScaleValue(int mode, double designSize);
inline int ScaleValue(double designSize)
{
    return ScaleValue(0, designSize);
}

// Scales a new window by the "Form Scale" setting (newScale 0), or from the setting to newScale,
// which then becomes the setting. A stored scale of 0 counts, and is stored, as 100.
void ScaleForm(QWidget *form, int newScale);
// Sizes, positions and fonts of the window and its controls times numerator / denominator.
// Controls placed by a layout keep to it; only their fonts change.
void ScaleWidgets(QWidget *form, int numerator, int denominator);

}  // namespace qv
