#include "framework/core/Format.h"

#include <algorithm>

#include "framework/core/ConvertError.h"
#include "framework/core/FloatText.h"
#include "framework/core/Translation.h"

namespace qv {

namespace {

constexpr int DefaultSignificantDigits = 15;
constexpr int DefaultDecimals = 2;
// Fixed-point texts carry at most this many significant digits.
constexpr int FixedPrecision = MaxPrecision;
// The minimum number of exponent digits of "e" and "g".
constexpr int ExponentDigits = 3;
// Widths and precisions beyond this make no sense and must not overflow.
constexpr int MaxFieldSize = 1 << 20;

QString ZeroPadded(const QString &digits, int minDigits)
{
    return QString(std::max<qsizetype>(0, minDigits - digits.size()), QLatin1Char('0')) + digits;
}

class Formatter {
public:
    Formatter(const QString &format, const FormatArgs &args, const TFormatSettings &settings)
        : m_format(format), m_args(args), m_settings(settings)
    {
    }

    QString run()
    {
        QString result;
        while (m_pos < m_format.size()) {
            const qsizetype percent = m_format.indexOf(QLatin1Char('%'), m_pos);
            if (percent < 0) {
                result += QStringView(m_format).mid(m_pos);
                break;
            }
            result += QStringView(m_format).mid(m_pos, percent - m_pos);
            m_pos = percent + 1;
            result += directive();
        }
        return result;
    }

private:
    [[noreturn]] void invalid() const
    {
        throw ConvertErrorFor(N_("Format '%s' invalid or incompatible with argument"), m_format);
    }

    QChar peek() const { return m_pos < m_format.size() ? m_format[m_pos] : QChar(); }

    const FormatArg &nextArg()
    {
        if (m_argIndex >= m_args.size())
            throw ConvertErrorFor(N_("No argument for format '%s'"), m_format);
        return m_args[m_argIndex++];
    }

    // A number written in the directive or "*" for the next argument; -1 when there is none.
    int readNumber()
    {
        if (peek() == QLatin1Char('*')) {
            ++m_pos;
            const FormatArg &arg = nextArg();
            if (arg.kind() != FormatArg::Kind::Int && arg.kind() != FormatArg::Kind::Int64)
                invalid();
            return static_cast<int>(
                std::clamp<int64_t>(arg.integer(), -MaxFieldSize, MaxFieldSize));
        }
        int value = -1;
        for (; peek().isDigit() && peek().unicode() < 128; ++m_pos)
            value = std::min(std::max(value, 0) * 10 + (peek().unicode() - '0'), MaxFieldSize);
        return value;
    }

    QString directive()
    {
        if (peek() == QLatin1Char('%')) {
            ++m_pos;
            return QStringLiteral("%");
        }
        int number = readNumber();
        if (peek() == QLatin1Char(':')) {
            ++m_pos;
            m_argIndex = static_cast<size_t>(std::max(number, 0));
            number = -1;
        }
        const bool leftAligned = peek() == QLatin1Char('-');
        if (leftAligned)
            ++m_pos;
        const int width = number >= 0 ? number : readNumber();
        int precision = -1;
        if (peek() == QLatin1Char('.')) {
            ++m_pos;
            precision = std::max(readNumber(), 0);
        }
        if (m_pos >= m_format.size())
            invalid();
        const QChar type = m_format[m_pos++].toLower();
        const QString text = convert(type.unicode(), precision);
        const QString padding(std::max<qsizetype>(0, width - text.size()), QLatin1Char(' '));
        return leftAligned ? text + padding : padding + text;
    }

    QString convert(char16_t type, int precision)
    {
        switch (type) {
            case 'd':
                return decimal(precision);
            case 'u':
                return ZeroPadded(QString::number(unsignedArg()), precision);
            case 'x':
                return ZeroPadded(QString::number(unsignedArg(), 16).toUpper(), precision);
            case 'e':
                return number(FloatFormat::Exponent,
                              precision < 0 ? DefaultSignificantDigits : precision, ExponentDigits);
            case 'g':
                return number(FloatFormat::General,
                              precision < 0 ? DefaultSignificantDigits : precision, ExponentDigits);
            case 'f':
                return number(FloatFormat::Fixed, FixedPrecision,
                              precision < 0 ? DefaultDecimals : precision);
            case 'n':
                return number(FloatFormat::Number, FixedPrecision,
                              precision < 0 ? DefaultDecimals : precision);
            case 'm':
                return number(FloatFormat::Currency, FixedPrecision,
                              precision < 0 ? m_settings.CurrencyDecimals : precision);
            case 's': {
                const FormatArg &arg = nextArg();
                if (arg.kind() != FormatArg::Kind::String)
                    invalid();
                return precision < 0 ? arg.text() : arg.text().left(precision);
            }
            case 'p': {
                const FormatArg &arg = nextArg();
                if (arg.kind() != FormatArg::Kind::Pointer)
                    invalid();
                const auto address = reinterpret_cast<quintptr>(arg.pointer());
                return ZeroPadded(QString::number(address, 16).toUpper(), int(sizeof(void *) * 2));
            }
            default:
                invalid();
        }
    }

    const FormatArg &integerArg()
    {
        const FormatArg &arg = nextArg();
        if (arg.kind() != FormatArg::Kind::Int && arg.kind() != FormatArg::Kind::Int64)
            invalid();
        return arg;
    }

    QString decimal(int precision)
    {
        const int64_t value = integerArg().integer();
        const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : value;
        const QString digits = ZeroPadded(QString::number(magnitude), precision);
        return value < 0 ? QLatin1Char('-') + digits : digits;
    }

    // A negative 32-bit argument is read as the 32-bit pattern it is.
    uint64_t unsignedArg()
    {
        const FormatArg &arg = integerArg();
        if (arg.kind() == FormatArg::Kind::Int)
            return static_cast<uint32_t>(arg.integer());
        return static_cast<uint64_t>(arg.integer());
    }

    QString number(FloatFormat format, int precision, int digits)
    {
        const FormatArg &arg = nextArg();
        if (arg.kind() == FormatArg::Kind::Double)
            return FloatToText(DigitsOf(arg.real()), format, precision, digits, m_settings);
        if (arg.kind() == FormatArg::Kind::Currency)
            return FloatToText(arg.currency().digits(), format, precision, digits, m_settings);
        invalid();
    }

    const QString &m_format;
    const FormatArgs &m_args;
    const TFormatSettings &m_settings;
    qsizetype m_pos = 0;
    size_t m_argIndex = 0;
};

}  // namespace

QString Format(const QString &format, const FormatArgs &args, const TFormatSettings &settings)
{
    return Formatter(format, args, settings).run();
}

}  // namespace qv
