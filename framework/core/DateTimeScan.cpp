#include "framework/core/DateTime.h"

#include "framework/core/ConvertError.h"
#include "framework/core/Translation.h"

namespace qv {

namespace {

enum class DateOrder { MonthDayYear, DayMonthYear, YearMonthDay };

// The order of the first day, month or year (or era year) letter of the short date format.
DateOrder OrderOf(const QString &shortDateFormat)
{
    for (const QChar c : shortDateFormat) {
        switch (c.toUpper().unicode()) {
            case u'E':
            case u'Y':
                return DateOrder::YearMonthDay;
            case u'M':
                return DateOrder::MonthDayYear;
            case u'D':
                return DateOrder::DayMonthYear;
            default:
                break;
        }
    }
    return DateOrder::MonthDayYear;
}

int CurrentYear()
{
    int year = 0;
    int month = 0;
    int day = 0;
    DecodeDate(Now(), year, month, day);
    return year;
}

// A year of one or two digits is put in the century window: within `window` years before the
// current year, or after it.
int FullYear(int year, int window)
{
    const int centuryBase = CurrentYear() - window;
    year += centuryBase / 100 * 100;
    if (window > 0 && year < centuryBase)
        year += 100;
    return year;
}

class DateTimeScanner {
    // A number read from the text and how many digits it had.
    struct Number {
        int value = 0;
        int digits = 0;
    };

public:
    DateTimeScanner(const QString &text, const TFormatSettings &settings)
        : m_text(text), m_settings(settings)
    {
    }

    bool atEnd() const { return m_pos >= m_text.size(); }

    bool date(TDateTime &value)
    {
        Number first, second, third;
        if (!number(first) || !character(m_settings.DateSeparator) || !number(second))
            return false;
        const DateOrder order = OrderOf(m_settings.ShortDateFormat);
        int year = 0;
        int month = 0;
        int day = 0;
        if (character(m_settings.DateSeparator)) {
            if (!number(third))
                return false;
            Number yearNumber = third;
            switch (order) {
                case DateOrder::MonthDayYear:
                    month = first.value;
                    day = second.value;
                    break;
                case DateOrder::DayMonthYear:
                    day = first.value;
                    month = second.value;
                    break;
                case DateOrder::YearMonthDay:
                    yearNumber = first;
                    month = second.value;
                    day = third.value;
                    break;
            }
            year = yearNumber.digits <= 2
                       ? FullYear(yearNumber.value, m_settings.TwoDigitYearCenturyWindow)
                       : yearNumber.value;
        } else {
            year = CurrentYear();
            const bool dayFirst = order == DateOrder::DayMonthYear;
            day = dayFirst ? first.value : second.value;
            month = dayFirst ? second.value : first.value;
        }
        character(m_settings.DateSeparator);
        skipBlanks();
        return TryEncodeDate(year, month, day, value);
    }

    bool time(TDateTime &value)
    {
        int baseHour = marker();
        if (baseHour >= 0)
            skipBlanks();
        Number hour, minute, second, millisecond;
        if (!number(hour))
            return false;
        if (character(m_settings.TimeSeparator)) {
            if (!number(minute))
                return false;
            if (character(m_settings.TimeSeparator)) {
                if (!number(second))
                    return false;
                if (character(m_settings.DecimalSeparator) && !number(millisecond))
                    return false;
            }
        }
        if (baseHour < 0)
            baseHour = marker();
        int hours = hour.value;
        if (baseHour >= 0) {
            if (hours == 0 || hours > 12)
                return false;
            hours = hours % 12 + baseHour;
        }
        skipBlanks();
        return TryEncodeTime(hours, minute.value, second.value, millisecond.value, value);
    }

private:
    void skipBlanks()
    {
        while (m_pos < m_text.size() && m_text[m_pos] == QLatin1Char(' ')) ++m_pos;
    }

    // Up to four digits.
    bool number(Number &result)
    {
        skipBlanks();
        const qsizetype start = m_pos;
        int value = 0;
        while (m_pos < m_text.size() && m_text[m_pos] >= QLatin1Char('0') &&
               m_text[m_pos] <= QLatin1Char('9') && value < 1000)
            value = value * 10 + (m_text[m_pos++].unicode() - '0');
        if (m_pos == start)
            return false;
        result = {value, static_cast<int>(m_pos - start)};
        return true;
    }

    bool character(QChar c)
    {
        skipBlanks();
        if (m_pos < m_text.size() && m_text[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }

    bool word(const QString &word)
    {
        skipBlanks();
        if (word.isEmpty() ||
            QStringView(m_text).mid(m_pos, word.size()).compare(word, Qt::CaseInsensitive) != 0)
            return false;
        m_pos += word.size();
        return true;
    }

    // 0 after a morning marker, 12 after an afternoon one, -1 without.
    int marker()
    {
        if (word(m_settings.TimeAMString) || word(QStringLiteral("AM")))
            return 0;
        if (word(m_settings.TimePMString) || word(QStringLiteral("PM")))
            return 12;
        return -1;
    }

    const QString &m_text;
    const TFormatSettings &m_settings;
    qsizetype m_pos = 0;
};

}  // namespace

bool TryStrToDateTime(const QString &text, TDateTime &value, const TFormatSettings &settings)
{
    DateTimeScanner dateTime(text, settings);
    TDateTime date = 0;
    TDateTime time = 0;
    if (dateTime.date(date) && (dateTime.atEnd() || (dateTime.time(time) && dateTime.atEnd()))) {
        value = date >= 0 ? date + time : date - time;
        return true;
    }
    DateTimeScanner timeOnly(text, settings);
    if (timeOnly.time(time) && timeOnly.atEnd()) {
        value = time;
        return true;
    }
    return false;
}

TDateTime StrToDateTime(const QString &text, const TFormatSettings &settings)
{
    TDateTime value = 0;
    if (!TryStrToDateTime(text, value, settings))
        throw ConvertErrorFor(N_("'%s' is not a valid date and time"), text);
    return value;
}

bool TryStrToDate(const QString &text, TDateTime &value, const TFormatSettings &settings)
{
    DateTimeScanner scanner(text, settings);
    return scanner.date(value) && scanner.atEnd();
}

}  // namespace qv
