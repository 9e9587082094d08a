#include "framework/core/Currency.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include "framework/core/ConvertError.h"
#include "framework/core/Translation.h"

namespace qv {

namespace {

// Products and scaled quotients of two 64-bit amounts need twice the bits.
__extension__ typedef __int128 Wide;

int64_t Checked(Wide value)
{
    if (value > std::numeric_limits<int64_t>::max() || value < std::numeric_limits<int64_t>::min())
        throw std::overflow_error(_("Currency overflow").toStdString());
    return static_cast<int64_t>(value);
}

Wide Magnitude(Wide value)
{
    return value < 0 ? -value : value;
}

int64_t DivideHalfEven(Wide numerator, Wide denominator)
{
    if (denominator == 0)
        throw std::domain_error(_("Division by zero").toStdString());
    Wide quotient = numerator / denominator;
    const Wide twiceRemainder = 2 * Magnitude(numerator % denominator);
    const Wide step = (numerator < 0) != (denominator < 0) ? -1 : 1;
    if (twiceRemainder > Magnitude(denominator) ||
        (twiceRemainder == Magnitude(denominator) && quotient % 2 != 0))
        quotient += step;
    return Checked(quotient);
}

constexpr int ScaleDigits = 4;
// More digits than this before the fourth decimal cannot fit 64 bits.
constexpr int MaxUnitDigits = 19;

}  // namespace

Currency Currency::fromDouble(double value)
{
    // Scaled in extended precision, so that 1.00005 (just above ...0005 in binary) is not first
    // rounded to an exact half by the multiplication.
    const long double scaled = std::nearbyint(static_cast<long double>(value) * Scale);
    if (!(scaled >= -0x1p63L && scaled < 0x1p63L))
        throw std::overflow_error(_("Currency overflow").toStdString());
    return fromRaw(static_cast<int64_t>(scaled));
}

Currency Currency::fromDigits(const DecimalDigits &digits)
{
    if (digits.kind != DecimalDigits::Kind::Number)
        throw std::overflow_error(_("Currency overflow").toStdString());
    if (digits.isZero())
        return Currency();
    const long long unitDigits = 0LL + digits.exponent + ScaleDigits;
    if (unitDigits > MaxUnitDigits)
        throw std::overflow_error(_("Currency overflow").toStdString());
    Wide units = 0;
    for (long long i = 0; i < unitDigits; ++i)
        units = units * 10 + (i < digits.digits.size() ? digits.digits[i] - '0' : 0);

    // The dropped digits decide the rounding; a dropped part that starts with implicit zeros is
    // below one half.
    if (unitDigits >= 0 && unitDigits < digits.digits.size()) {
        const char first = digits.digits[unitDigits];
        const bool moreAfterFirst = unitDigits + 1 < digits.digits.size();
        if (first > '5' || (first == '5' && (moreAfterFirst || units % 2 != 0)))
            ++units;
    }
    return fromRaw(Checked(digits.negative ? -units : units));
}

Currency Currency::fromText(const QString &text, const TFormatSettings &settings)
{
    Currency value;
    if (!tryFromText(text, value, settings))
        throw ConvertErrorFor(N_("'%s' is not a valid floating point value"), text);
    return value;
}

bool Currency::tryFromText(const QString &text, Currency &value, const TFormatSettings &settings)
{
    const std::optional<DecimalDigits> digits = ScanDecimalText(text, settings.DecimalSeparator);
    if (!digits)
        return false;
    try {
        value = fromDigits(*digits);
    } catch (const std::overflow_error &) {
        return false;
    }
    return true;
}

double Currency::toDouble() const
{
    return static_cast<double>(m_raw) / Scale;
}

DecimalDigits Currency::digits() const
{
    DecimalDigits d;
    d.negative = m_raw < 0;
    const uint64_t magnitude = d.negative ? 0 - static_cast<uint64_t>(m_raw) : m_raw;
    d.digits = QByteArray::number(static_cast<qulonglong>(magnitude));
    d.exponent = static_cast<int>(d.digits.size()) - ScaleDigits;
    while (d.digits.endsWith('0')) d.digits.chop(1);
    if (d.digits.isEmpty())
        return DecimalDigits();
    return d;
}

Currency Currency::operator-() const
{
    return fromRaw(Checked(-Wide(m_raw)));
}

Currency Currency::operator+(Currency other) const
{
    return fromRaw(Checked(Wide(m_raw) + other.m_raw));
}

Currency Currency::operator-(Currency other) const
{
    return fromRaw(Checked(Wide(m_raw) - other.m_raw));
}

Currency Currency::operator*(int64_t factor) const
{
    return fromRaw(Checked(Wide(m_raw) * factor));
}

Currency Currency::operator*(Currency other) const
{
    return fromRaw(DivideHalfEven(Wide(m_raw) * other.m_raw, Scale));
}

Currency Currency::operator/(int64_t divisor) const
{
    return fromRaw(DivideHalfEven(m_raw, divisor));
}

Currency Currency::operator/(Currency other) const
{
    return fromRaw(DivideHalfEven(Wide(m_raw) * Scale, other.m_raw));
}

}  // namespace qv
