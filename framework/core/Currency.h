#pragma once

#include <QString>
#include <compare>
#include <cstdint>

#include "framework/core/DecimalDigits.h"
#include "framework/core/FormatSettings.h"

namespace qv {

// Money as an exact count of ten-thousandths. Every result that needs rounding (conversion from
// double or text, multiplication, division) rounds halves to the even neighbour. Results beyond
// the 64-bit range throw std::overflow_error, division by zero std::domain_error.
class Currency {
public:
    static constexpr int64_t Scale = 10000;

    constexpr Currency() = default;

    static constexpr Currency fromRaw(int64_t raw)
    {
        Currency c;
        c.m_raw = raw;
        return c;
    }
    static Currency fromDouble(double value);
    // Digits beyond the fourth decimal are rounded.
    static Currency fromDigits(const DecimalDigits &digits);
    // The text as StrToFloat reads it; throws EConvertError when it is not a number.
    static Currency fromText(const QString &text,
                             const TFormatSettings &settings = CurrentFormat());
    static bool tryFromText(const QString &text, Currency &value,
                            const TFormatSettings &settings = CurrentFormat());

    constexpr int64_t raw() const { return m_raw; }
    double toDouble() const;
    DecimalDigits digits() const;

    Currency operator-() const;
    Currency operator+(Currency other) const;
    Currency operator-(Currency other) const;
    Currency operator*(int64_t factor) const;
    Currency operator*(Currency other) const;
    Currency operator/(int64_t divisor) const;
    Currency operator/(Currency other) const;
    Currency &operator+=(Currency other) { return *this = *this + other; }
    Currency &operator-=(Currency other) { return *this = *this - other; }

    constexpr auto operator<=>(const Currency &) const = default;

private:
    int64_t m_raw = 0;
};

inline Currency operator*(int64_t factor, Currency value)
{
    return value * factor;
}

}  // namespace qv
