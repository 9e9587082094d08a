#pragma once

#include <QString>
#include <cstdint>

#include "framework/core/FormatSettings.h"

namespace qv {

// Nearest integer, halves to the even neighbour (2.5 gives 2, 3.5 gives 4). Throws
// std::overflow_error for NaN and values beyond the 64-bit range.
int64_t Round(double value);

// The shortest text with 15 significant digits: "12.5", "1E15", "1.5E20", "1E-5".
QString FloatToStr(double value, const TFormatSettings &settings = CurrentFormat());

// The format's decimal separator is the only decimal point accepted; thousand separators are not.
bool TryStrToFloat(const QString &text, double &value,
                   const TFormatSettings &settings = CurrentFormat());
// Throws EConvertError when the text is not a number.
double StrToFloat(const QString &text, const TFormatSettings &settings = CurrentFormat());

// The value by a display mask: up to three sections "positive;negative;zero" (an empty or missing
// section uses the first one), "0" and "#" digit placeholders, the first "." as decimal point, a
// "," anywhere for thousand separators, "E+" "E-" "e+" "e-" for scientific notation, literals
// between quotes, and every other character as itself. Halves round away from zero. An empty mask
// gives FloatToStr's text.
QString FormatFloat(const QString &mask, double value,
                    const TFormatSettings &settings = CurrentFormat());

}  // namespace qv
