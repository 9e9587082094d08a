#include "framework/core/DecimalDigits.h"

#include <QString>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace qv {

namespace {

void StripTrailingZeros(DecimalDigits &d)
{
    qsizetype size = d.digits.size();
    while (size > 0 && d.digits[size - 1] == '0') --size;
    d.digits.truncate(size);
    if (d.digits.isEmpty()) {
        d.exponent = 0;
        d.negative = false;
    }
}

// Exponents far beyond any double only need to stay far beyond it.
constexpr int ExponentLimit = 100000;

}  // namespace

DecimalDigits DigitsOf(double value)
{
    DecimalDigits d;
    if (std::isnan(value)) {
        d.kind = DecimalDigits::Kind::NaN;
        return d;
    }
    d.negative = std::signbit(value);
    if (std::isinf(value)) {
        d.kind = DecimalDigits::Kind::Infinite;
        return d;
    }
    if (value == 0) {
        d.negative = false;
        return d;
    }
    // "d.ddddddddddddddddde±x": MaxPrecision significant digits, whatever the C locale says.
    char text[64];
    const auto end = std::to_chars(text, text + sizeof text, std::fabs(value),
                                   std::chars_format::scientific, MaxPrecision - 1)
                         .ptr;
    const char *e = std::find(text, end, 'e');
    d.digits.append(text[0]);
    d.digits.append(text + 2, e - (text + 2));
    int exponent10 = 0;
    std::from_chars(e + (e[1] == '+' ? 2 : 1), end, exponent10);
    d.exponent = exponent10 + 1;
    StripTrailingZeros(d);
    return d;
}

DecimalDigits RoundedTo(const DecimalDigits &digits, int precision, int decimals)
{
    if (digits.kind != DecimalDigits::Kind::Number)
        return digits;
    DecimalDigits d = digits;
    const long long wanted = std::min<long long>(precision, 0LL + decimals + d.exponent);
    if (wanted >= d.digits.size())
        return d;
    if (wanted < 0) {
        d.digits.clear();
        StripTrailingZeros(d);
        return d;
    }
    const auto keep = static_cast<qsizetype>(wanted);
    const bool roundUp = d.digits[keep] >= '5';
    d.digits.truncate(keep);
    if (roundUp) {
        qsizetype i = keep - 1;
        while (i >= 0 && d.digits[i] == '9') d.digits[i--] = '0';
        if (i >= 0) {
            ++d.digits[i];
        } else {
            d.digits.prepend('1');
            d.digits.truncate(std::max<qsizetype>(keep, 1));
            ++d.exponent;
        }
    }
    StripTrailingZeros(d);
    return d;
}

std::optional<DecimalDigits> ScanDecimalText(const QString &text, QChar decimalSeparator)
{
    DecimalDigits d;
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto skipBlanks = [&] {
        while (i < n && text[i] == QLatin1Char(' ')) ++i;
    };
    auto isDigit = [&] {
        return i < n && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9');
    };

    skipBlanks();
    if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
        d.negative = text[i++] == QLatin1Char('-');

    // Digits go into d.digits without leading zeros; the exponent counts the integer digits.
    bool anyDigit = false;
    int integerDigits = 0;
    for (; isDigit(); ++i) {
        anyDigit = true;
        if (!d.digits.isEmpty() || text[i] != QLatin1Char('0')) {
            d.digits.append(static_cast<char>(text[i].unicode()));
            integerDigits = std::min(integerDigits + 1, ExponentLimit);
        }
    }
    int leadingFractionZeros = 0;
    if (i < n && text[i] == decimalSeparator) {
        for (++i; isDigit(); ++i) {
            anyDigit = true;
            if (d.digits.isEmpty() && text[i] == QLatin1Char('0'))
                leadingFractionZeros = std::min(leadingFractionZeros + 1, ExponentLimit);
            else
                d.digits.append(static_cast<char>(text[i].unicode()));
        }
    }
    if (!anyDigit)
        return std::nullopt;

    int exponent = 0;
    if (i < n && (text[i] == QLatin1Char('E') || text[i] == QLatin1Char('e'))) {
        ++i;
        bool negativeExponent = false;
        if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
            negativeExponent = text[i++] == QLatin1Char('-');
        if (!isDigit())
            return std::nullopt;
        for (; isDigit(); ++i)
            exponent = std::min(exponent * 10 + (text[i].unicode() - '0'), ExponentLimit);
        if (negativeExponent)
            exponent = -exponent;
    }
    skipBlanks();
    if (i != n)
        return std::nullopt;

    d.exponent = integerDigits > 0 ? integerDigits + exponent : exponent - leadingFractionZeros;
    StripTrailingZeros(d);
    return d;
}

std::optional<double> ToDouble(const DecimalDigits &digits)
{
    if (digits.kind == DecimalDigits::Kind::NaN)
        return std::numeric_limits<double>::quiet_NaN();
    if (digits.kind == DecimalDigits::Kind::Infinite)
        return digits.negative ? -HUGE_VAL : HUGE_VAL;
    if (digits.digits.isEmpty())
        return 0.0;
    const QByteArray text = "0." + digits.digits + 'e' + QByteArray::number(digits.exponent);
    double value = 0;
    const auto [end, error] =
        std::from_chars(text.constData(), text.constData() + text.size(), value);
    if (error == std::errc::result_out_of_range) {
        // Too small for a double is zero; too large is not a number we can hold.
        if (digits.exponent > 0)
            return std::nullopt;
        value = 0;
    }
    return digits.negative ? -value : value;
}

}  // namespace qv
