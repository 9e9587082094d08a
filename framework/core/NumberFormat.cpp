#include "framework/core/NumberFormat.h"

#include <QStringView>
#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <stdexcept>

#include "framework/core/ConvertError.h"
#include "framework/core/DecimalDigits.h"
#include "framework/core/FloatText.h"
#include "framework/core/QuotedText.h"
#include "framework/core/Translation.h"

namespace qv {

namespace {

constexpr int FloatToStrPrecision = 15;
constexpr int MaxExponentDigits = 4;

bool IsExponentSign(QStringView text, qsizetype i)
{
    return i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'));
}

// The positive, negative and zero sections; ";" inside quotes does not separate.
std::array<QStringView, 3> SplitSections(QStringView mask)
{
    std::array<QStringView, 3> sections;
    int index = 0;
    qsizetype start = 0;
    qsizetype i = 0;
    while (i < mask.size() && index < 3) {
        if (IsQuote(mask[i])) {
            i = ReadQuoted(mask, i).end;
        } else if (mask[i] == QLatin1Char(';')) {
            sections[index++] = mask.mid(start, i - start);
            start = ++i;
        } else {
            ++i;
        }
    }
    if (index < 3)
        sections[index] = mask.mid(start);
    return sections;
}

// Where one section puts the digits. Places count from the decimal point: 1 is the units digit,
// 0 the first decimal, -1 the second, and so on.
struct SectionLayout {
    int placeholders = 0;
    int placeholdersBeforePoint = 0;
    // The place of the first "0" before the point (0 when there is none): missing integer digits
    // from there down are written as zeros.
    int firstZeroPlace = 0;
    // The highest place after the last "0" (at most 0): missing decimals from there down are left
    // out.
    int pastLastZero = 0;
    bool thousandSeparators = false;
    bool scientific = false;
};

SectionLayout ScanSection(QStringView section)
{
    SectionLayout layout;
    int decimalIndex = -1;
    int firstZero = INT_MAX;
    int afterLastZero = 0;
    qsizetype i = 0;
    while (i < section.size()) {
        const QChar c = section[i];
        if (IsQuote(c)) {
            i = ReadQuoted(section, i).end;
            continue;
        }
        ++i;
        switch (c.unicode()) {
            case '#':
                ++layout.placeholders;
                break;
            case '0':
                firstZero = std::min(firstZero, layout.placeholders);
                afterLastZero = ++layout.placeholders;
                break;
            case '.':
                if (decimalIndex < 0)
                    decimalIndex = layout.placeholders;
                break;
            case ',':
                layout.thousandSeparators = true;
                break;
            case 'E':
            case 'e':
                if (IsExponentSign(section, i)) {
                    layout.scientific = true;
                    // The zeros after the sign are the exponent's digits, not placeholders.
                    ++i;
                    while (i < section.size() && section[i] == QLatin1Char('0')) ++i;
                }
                break;
            default:
                break;
        }
    }
    layout.placeholdersBeforePoint = decimalIndex < 0 ? layout.placeholders : decimalIndex;
    layout.firstZeroPlace =
        firstZero == INT_MAX ? 0 : std::max(0, layout.placeholdersBeforePoint - firstZero);
    layout.pastLastZero = std::min(0, layout.placeholdersBeforePoint - afterLastZero);
    return layout;
}

DecimalDigits RoundedFor(const SectionLayout &layout, const DecimalDigits &exact)
{
    if (layout.scientific)
        return RoundedTo(exact, std::clamp(layout.placeholders, 1, MaxPrecision), AllDecimals);
    return RoundedTo(exact, MaxPrecision, layout.placeholders - layout.placeholdersBeforePoint);
}

// Walks a section, filling its placeholders from left to right. Integer digits beyond the
// placeholders all go to the first one; "0" writes a zero where the value has no digit, "#"
// writes nothing.
class SectionWriter {
public:
    SectionWriter(const SectionLayout &layout, const DecimalDigits &value,
                  const TFormatSettings &settings)
        : m_layout(layout), m_value(value), m_settings(settings)
    {
        const int beforePoint = layout.placeholdersBeforePoint;
        if (layout.scientific) {
            m_place = beforePoint;
            m_exponent = value.isZero() ? 0 : value.exponent - beforePoint;
        } else {
            m_surplus = value.exponent - beforePoint;
            m_place = m_surplus > 0 ? value.exponent : beforePoint;
        }
    }

    QString write(QStringView section)
    {
        if (m_value.negative)
            m_text += QLatin1Char('-');
        qsizetype i = 0;
        while (i < section.size()) {
            const QChar c = section[i];
            if (IsQuote(c)) {
                const QuotedLiteral literal = ReadQuoted(section, i);
                m_text += literal.text;
                i = literal.end;
                continue;
            }
            ++i;
            if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
                placeholder();
            } else if (c == QLatin1Char('.') || c == QLatin1Char(',')) {
                // The decimal point comes with the first decimal digit, separators with digits.
            } else if ((c == QLatin1Char('E') || c == QLatin1Char('e')) &&
                       IsExponentSign(section, i)) {
                const bool plusSign = section[i++] == QLatin1Char('+');
                int digits = 0;
                for (; i < section.size() && section[i] == QLatin1Char('0'); ++i) ++digits;
                m_text +=
                    c + ExponentText(m_exponent, std::min(digits, MaxExponentDigits), plusSign);
            } else {
                m_text += c;
            }
        }
        return m_text;
    }

private:
    void placeholder()
    {
        if (m_surplus < 0) {
            ++m_surplus;
            if (m_place <= m_layout.firstZeroPlace)
                writeDigit(QLatin1Char('0'));
            else
                --m_place;
            return;
        }
        for (; m_surplus > 0; --m_surplus) nextDigit();
        nextDigit();
    }

    void nextDigit()
    {
        if (m_next < m_value.digits.size())
            writeDigit(QLatin1Char(m_value.digits[m_next++]));
        else if (m_place <= m_layout.pastLastZero)
            --m_place;
        else
            writeDigit(QLatin1Char('0'));
    }

    void writeDigit(QChar digit)
    {
        if (m_place == 0)
            m_text += m_settings.DecimalSeparator;
        m_text += digit;
        --m_place;
        if (m_layout.thousandSeparators && !m_settings.ThousandSeparator.isNull() && m_place >= 3 &&
            m_place % 3 == 0)
            m_text += m_settings.ThousandSeparator;
    }

    const SectionLayout &m_layout;
    const DecimalDigits &m_value;
    const TFormatSettings &m_settings;
    QString m_text;
    int m_place = 0;
    // Integer digits beyond the placeholders (positive), or placeholders beyond the digits.
    int m_surplus = 0;
    int m_exponent = 0;
    qsizetype m_next = 0;
};

QString GeneralText(const DecimalDigits &value, const TFormatSettings &settings)
{
    return FloatToText(value, FloatFormat::General, FloatToStrPrecision, 0, settings);
}

}  // namespace

int64_t Round(double value)
{
    const double rounded = std::nearbyint(value);
    if (!(rounded >= -0x1p63 && rounded < 0x1p63))
        throw std::overflow_error(_("Invalid floating point operation").toStdString());
    return static_cast<int64_t>(rounded);
}

QString FloatToStr(double value, const TFormatSettings &settings)
{
    return GeneralText(DigitsOf(value), settings);
}

bool TryStrToFloat(const QString &text, double &value, const TFormatSettings &settings)
{
    const std::optional<DecimalDigits> digits = ScanDecimalText(text, settings.DecimalSeparator);
    const std::optional<double> number = digits ? ToDouble(*digits) : std::nullopt;
    if (!number)
        return false;
    value = *number;
    return true;
}

double StrToFloat(const QString &text, const TFormatSettings &settings)
{
    double value = 0;
    if (!TryStrToFloat(text, value, settings))
        throw ConvertErrorFor(N_("'%s' is not a valid floating point value"), text);
    return value;
}

QString FormatFloat(const QString &mask, double value, const TFormatSettings &settings)
{
    const DecimalDigits exact = DigitsOf(value);
    const std::array<QStringView, 3> sections = SplitSections(mask);
    auto sectionFor = [&](int index) { return sections[index].isEmpty() ? 0 : index; };

    int used = sectionFor(value == 0 ? 2 : value < 0 ? 1 : 0);
    if (sections[used].isEmpty() || exact.kind != DecimalDigits::Kind::Number)
        return GeneralText(exact, settings);
    SectionLayout layout = ScanSection(sections[used]);
    const DecimalDigits rounded = RoundedFor(layout, exact);
    if (!layout.scientific && rounded.exponent > MaxPrecision)
        return GeneralText(exact, settings);
    // A value that rounds to zero shows as zero: by the zero section, and without a minus sign.
    if (rounded.isZero() && sectionFor(2) != used) {
        used = sectionFor(2);
        layout = ScanSection(sections[used]);
    }
    DecimalDigits shown = rounded;
    shown.negative = rounded.negative && used == 0;
    return SectionWriter(layout, shown, settings).write(sections[used]);
}

}  // namespace qv
