#pragma once

#include <QColor>

namespace qv {

// Colours in the settings are BGR integers (red in the low byte); values $FF0000xx name the
// system colour xx (window, window text, button face...), taken from the application's palette.
QColor ColorToQColor(int color);
// The BGR setting value of a colour.
int QColorToColor(const QColor &color);

}  // namespace qv
