#include "framework/core/FloatText.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace qv {

namespace {

constexpr int GeneralFallbackPrecision = 15;
constexpr int MaxExponentDigits = 4;

QString SpecialText(const DecimalDigits &value)
{
    if (value.kind == DecimalDigits::Kind::NaN)
        return QStringLiteral("NAN");
    return value.negative ? QStringLiteral("-INF") : QStringLiteral("INF");
}

QChar DigitAt(const DecimalDigits &value, int power)
{
    const long long index = 0LL + value.exponent - 1 - power;
    if (index < 0 || index >= value.digits.size())
        return QLatin1Char('0');
    return QLatin1Char(value.digits[static_cast<qsizetype>(index)]);
}

QString Sign(const DecimalDigits &value)
{
    return value.negative ? QStringLiteral("-") : QString();
}

QString GeneralText(const DecimalDigits &rounded, int precision, int exponentDigits,
                    const TFormatSettings &settings)
{
    if (rounded.isZero())
        return QStringLiteral("0");
    const QString digits = QString::fromLatin1(rounded.digits);
    QString text = Sign(rounded);
    if (rounded.exponent > precision || rounded.exponent < -3) {
        text += digits[0];
        if (digits.size() > 1)
            text += settings.DecimalSeparator + digits.mid(1);
        return text + QLatin1Char('E') + ExponentText(rounded.exponent - 1, exponentDigits, false);
    }
    if (rounded.exponent <= 0) {
        return text + QLatin1Char('0') + settings.DecimalSeparator +
               QString(-rounded.exponent, QLatin1Char('0')) + digits;
    }
    text += digits.left(rounded.exponent);
    text += QString(std::max<qsizetype>(0, rounded.exponent - digits.size()), QLatin1Char('0'));
    if (digits.size() > rounded.exponent)
        text += settings.DecimalSeparator + digits.mid(rounded.exponent);
    return text;
}

// The unsigned fixed-point text; a null separator means none.
QString FixedText(const DecimalDigits &rounded, int decimals, QChar thousandSeparator,
                  QChar decimalSeparator)
{
    QString text;
    if (rounded.exponent <= 0) {
        text += QLatin1Char('0');
    } else {
        for (int power = rounded.exponent - 1; power >= 0; --power) {
            text += DigitAt(rounded, power);
            if (!thousandSeparator.isNull() && power > 0 && power % 3 == 0)
                text += thousandSeparator;
        }
    }
    if (decimals > 0) {
        text += decimalSeparator;
        for (int k = 0; k < decimals; ++k) text += DigitAt(rounded, -1 - k);
    }
    return text;
}

QString ExponentFormat(const DecimalDigits &value, int precision, int exponentDigits,
                       const TFormatSettings &settings)
{
    const DecimalDigits rounded = RoundedTo(value, precision, AllDecimals);
    QString text = Sign(rounded) + DigitAt(rounded, rounded.exponent - 1);
    if (precision > 1) {
        text += settings.DecimalSeparator;
        for (int k = 1; k < precision; ++k) text += DigitAt(rounded, rounded.exponent - 1 - k);
    }
    const int exponent = rounded.isZero() ? 0 : rounded.exponent - 1;
    return text + QLatin1Char('E') + ExponentText(exponent, exponentDigits, true);
}

}  // namespace

QString ExponentText(int exponent, int minDigits, bool plusSign)
{
    QString text;
    if (exponent < 0)
        text += QLatin1Char('-');
    else if (plusSign)
        text += QLatin1Char('+');
    const QString number = QString::number(std::abs(exponent));
    return text + QString(std::max<qsizetype>(0, minDigits - number.size()), QLatin1Char('0')) +
           number;
}

QString FloatToText(const DecimalDigits &value, FloatFormat format, int precision, int digits,
                    const TFormatSettings &settings)
{
    if (value.kind != DecimalDigits::Kind::Number)
        return SpecialText(value);
    precision = std::clamp(precision, 1, MaxPrecision);
    if (format == FloatFormat::General) {
        return GeneralText(RoundedTo(value, precision, AllDecimals), precision,
                           std::clamp(digits, 0, MaxExponentDigits), settings);
    }
    if (format == FloatFormat::Exponent)
        return ExponentFormat(value, precision, std::clamp(digits, 0, MaxExponentDigits), settings);

    const int decimals = std::clamp(digits, 0, MaxPrecision);
    const DecimalDigits rounded = RoundedTo(value, MaxPrecision, decimals);
    if (rounded.exponent > MaxPrecision) {
        return GeneralText(RoundedTo(value, GeneralFallbackPrecision, AllDecimals),
                           GeneralFallbackPrecision, 0, settings);
    }
    const QChar separator = format == FloatFormat::Fixed ? QChar() : settings.ThousandSeparator;
    const QString amount = FixedText(rounded, decimals, separator, settings.DecimalSeparator);
    if (format != FloatFormat::Currency)
        return Sign(rounded) + amount;
    const int pattern = rounded.negative ? settings.NegCurrFormat : settings.CurrencyFormat;
    return CurrencyText(amount, settings.CurrencyString, pattern, rounded.negative);
}

QString CurrencyText(const QString &amount, const QString &symbol, int pattern, bool negative)
{
    // S stands for the symbol, N for the amount.
    static constexpr std::array<const char *, 4> Positive = {"SN", "NS", "S N", "N S"};
    static constexpr std::array<const char *, 16> Negative = {
        "(SN)", "-SN",  "S-N",  "SN-",  "(NS)", "-NS",  "N-S",   "NS-",
        "-N S", "-S N", "N S-", "S N-", "S -N", "N- S", "(S N)", "(N S)"};
    const int count = negative ? int(Negative.size()) : int(Positive.size());
    const char *layout =
        (negative ? Negative.data()
                  : Positive.data())[pattern >= 0 && pattern < count ? pattern : 0];
    QString text;
    for (const char *c = layout; *c; ++c) {
        if (*c == 'S')
            text += symbol;
        else if (*c == 'N')
            text += amount;
        else
            text += QLatin1Char(*c);
    }
    return text;
}

}  // namespace qv
