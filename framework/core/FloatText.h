#pragma once

#include <QString>

#include "framework/core/DecimalDigits.h"
#include "framework/core/FormatSettings.h"

namespace qv {

// The run-time library's number texts.
enum class FloatFormat {
    // Shortest text: fixed notation, or "1.5E20" / "1E-5" when the value has more integer digits
    // than the precision or is below 0.0001.
    General,
    // "-d.dddE+ddd" with `precision` significant digits.
    Exponent,
    // "-ddd.dd" with `digits` decimals.
    Fixed,
    // Fixed with thousand separators.
    Number,
    // Number placed with the currency symbol.
    Currency,
};

// `precision` is the number of significant digits (General, Exponent); `digits` the minimum number
// of exponent digits (General, Exponent) or the number of decimals (Fixed, Number, Currency).
// NaN and infinities give "NAN", "INF" and "-INF" in every format.
QString FloatToText(const DecimalDigits &value, FloatFormat format, int precision, int digits,
                    const TFormatSettings &settings);

// The exponent of a number text: its sign ("-", or "+" for others when `plusSign`) and at least
// `minDigits` digits.
QString ExponentText(int exponent, int minDigits, bool plusSign);

// The amount (unsigned text) placed with the symbol by one of the system's currency patterns:
// CurrencyFormat 0 "$1", 1 "1$", 2 "$ 1", 3 "1 $"; NegCurrFormat 0 "($1)", 1 "-$1", 2 "$-1",
// 3 "$1-", 4 "(1$)", 5 "-1$", 6 "1-$", 7 "1$-", 8 "-1 $", 9 "-$ 1", 10 "1 $-", 11 "$ 1-",
// 12 "$ -1", 13 "1- $", 14 "($ 1)", 15 "(1 $)". A pattern out of range counts as 0.
QString CurrencyText(const QString &amount, const QString &symbol, int pattern, bool negative);

}  // namespace qv
