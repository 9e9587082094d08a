#pragma once

#include <QByteArray>
#include <QChar>
#include <limits>
#include <optional>

class QString;

namespace qv {

// A number as its significant decimal digits: value = 0.d1d2d3... × 10^exponent. This is the form
// the number texts are built from and rounded in, so that rounding works on the decimal digits the
// user sees rather than on binary fractions.
struct DecimalDigits {
    enum class Kind { Number, NaN, Infinite };

    Kind kind = Kind::Number;
    bool negative = false;
    // ASCII digits without leading or trailing zeros; empty for zero.
    QByteArray digits;
    int exponent = 0;

    bool isZero() const { return kind == Kind::Number && digits.isEmpty(); }
};

// The most digits a number text carries before it is rounded (the run-time library's internal
// precision, which the stored formats were written against).
inline constexpr int MaxPrecision = 18;
// For RoundedTo: no limit on the number of decimals.
inline constexpr int AllDecimals = std::numeric_limits<int>::max();

// The value's first MaxPrecision significant digits, correctly rounded.
DecimalDigits DigitsOf(double value);

// Rounded to at most `precision` significant digits and at most `decimals` digits after the decimal
// point (which may be negative), halves away from zero. A value that rounds to zero loses its sign.
DecimalDigits RoundedTo(const DecimalDigits &digits, int precision, int decimals);

// Reads [blanks] [sign] digits [separator digits] [E [sign] digits] [blanks]: at least one digit,
// `decimalSeparator` as the only decimal point, no thousand separators. nullopt when the text is
// not such a number.
std::optional<DecimalDigits> ScanDecimalText(const QString &text, QChar decimalSeparator);

// The nearest double; nullopt when the value is beyond the range of doubles.
std::optional<double> ToDouble(const DecimalDigits &digits);

}  // namespace qv
