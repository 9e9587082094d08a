#pragma once

#include <QString>
#include <QVariant>

#include "framework/core/Currency.h"

namespace qv {

// 0 for a null value and for one whose text is empty; otherwise its number (dates as their
// TDateTime). A text that is not a number in the current format throws EConvertError.
double VariantToFloat(const QVariant &value);

// Empty for a null value; numbers and dates as the current format writes them.
QString VariantToText(const QVariant &value);

// Whether the text is a number in the current format.
bool IsFloatText(const QString &text);

// base^exponent; -1 when the base is 0 or less.
double RaiseToPower(double exponent, double base);

// The number rounded to `decimals` decimals, halves away from zero. The number is first taken to
// 15 significant digits, so 1.005 (a little less in binary) still rounds up to 1.01.
Currency RoundToCurrency(const QVariant &number, int decimals);

// a < b, unless the two are equal within max(min(|a|, |b|) × 1e-16, 1e-16).
bool FloatLessThan(double a, double b);

// The editors' range message for a value called `name`: "... must be in between 1.00 and 5.00.",
// "... must be greater than ...", "... must be less than ..." or empty, with the bounds written by
// the display format (FormatFloat) or, without one, by FloatToStr.
QString RangeErrorText(const QString &name, bool hasLowerBound, bool hasUpperBound, double lower,
                       double upper, const QString &displayFormat);

}  // namespace qv
