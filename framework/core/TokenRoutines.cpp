#include "framework/core/TokenRoutines.h"

#include <cmath>
#include <limits>
#include <optional>

#include "framework/core/DateRoutines.h"
#include "framework/core/NumberFormat.h"

namespace qv {

namespace {

constexpr QChar Tab = QLatin1Char('\t');

int DigitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return 99;
}

// [blanks] [sign] (decimal digits | "$" or "0x" and hexadecimal digits), within 32 bits;
// hexadecimal digits spell a 32-bit pattern ($FFFFFFFF is -1).
std::optional<int> IntegerOf(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == QLatin1Char(' ')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
        negative = text[i++] == QLatin1Char('-');
    int base = 10;
    if (text.mid(i).startsWith(QLatin1Char('$'))) {
        base = 16;
        i += 1;
    } else if (text.mid(i).startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        base = 16;
        i += 2;
    }
    if (i == text.size())
        return std::nullopt;
    int64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        const int digit = DigitValue(text[i]);
        if (digit >= base)
            return std::nullopt;
        magnitude = magnitude * base + digit;
        if (magnitude > std::numeric_limits<uint32_t>::max())
            return std::nullopt;
    }
    if (base == 16)
        magnitude = static_cast<int32_t>(static_cast<uint32_t>(magnitude));
    const int64_t value = negative ? -magnitude : magnitude;
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(value);
}

// Serial day numbers are written in the number format of the machine that wrote the record:
// "." is tried first, then the current format.
bool SerialNumberOf(const QString &token, double &serial)
{
    return TryStrToFloat(token, serial, EnglishFormatSettings) || TryStrToFloat(token, serial);
}

bool IsNoDate(const QString &token)
{
    return token.isEmpty() || token == QLatin1String("0");
}

}  // namespace

QString ExtractToken(QString &text, QChar delimiter)
{
    const qsizetype at = text.indexOf(delimiter);
    if (at < 0) {
        QString token = text;
        text.clear();
        return token;
    }
    QString token = text.left(at);
    text.remove(0, at + 1);
    return token;
}

int ExtractIntToken(QString &text, QChar delimiter)
{
    return IntegerOf(ExtractToken(text, delimiter)).value_or(0);
}

double ExtractFloatToken(QString &text, QChar delimiter)
{
    QString token = ExtractToken(text, delimiter);
    token.remove(QLatin1Char('"'));
    token.remove(QLatin1Char(','));
    double value = 0;
    return TryStrToFloat(token, value, EnglishFormatSettings) ? value : 0;
}

QString TokenToDateText(QString &text)
{
    const QString token = ExtractToken(text, Tab);
    if (IsNoDate(token))
        return QString();
    double serial = 0;
    if (!SerialNumberOf(token, serial))
        return token;
    const double days = std::trunc(serial);
    if (days > 0)
        return DateToStr(days);
    if (IsValidDateTimeText(token))
        return DateTimeToText(std::trunc(StrToDateTime(token)));
    return QString();
}

QString TokenToDateTimeText(QString &text)
{
    const QString token = ExtractToken(text, Tab);
    if (IsNoDate(token))
        return QString();
    double serial = 0;
    if (SerialNumberOf(token, serial) && serial > 0)
        return DateTimeToStr(serial);
    return IsValidDateTimeText(token) ? token : QString();
}

}  // namespace qv
