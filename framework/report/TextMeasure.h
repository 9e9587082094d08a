#pragma once

#include <QFont>
#include <QString>

namespace qv {

// Text widths in screen pixels, for sizing windows, message boxes and report objects.

// The width of the text drawn on one line.
int GetTextWidth(const QString &text, const QFont &font);
// The width of the widest of the text's space-separated words; 0 for an empty text.
int GetWidestWordWidth(const QString &text, const QFont &font);
// The point size, lowered one point at a time from the font's own, at which the text takes no
// more than nine tenths of the width; never below 1 point.
int FitFontSize(const QString &text, int width, const QFont &font);

}  // namespace qv
