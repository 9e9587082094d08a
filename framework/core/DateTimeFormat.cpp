#include "framework/core/DateTime.h"

#include <QStringView>
#include <algorithm>

#include "framework/core/QuotedText.h"

namespace qv {

namespace {

// ddddd, dddddd, c, t and tt expand to the format's own patterns; this deep and no deeper, so a
// pattern that names itself cannot recurse forever.
constexpr int MaxNesting = 2;

QString Number(int value, int minDigits)
{
    return QString::number(value).rightJustified(minDigits, QLatin1Char('0'));
}

// Whether the hour directive ending at `from` is followed by an am/pm directive before the next
// hour directive.
bool TwelveHourClockFollows(QStringView pattern, qsizetype from)
{
    bool quoted = false;
    for (qsizetype i = from; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (IsQuote(c)) {
            quoted = !quoted;
            continue;
        }
        if (quoted)
            continue;
        const QChar upper = c.toUpper();
        if (upper == QLatin1Char('H'))
            return false;
        if (upper == QLatin1Char('A')) {
            const QStringView rest = pattern.mid(i);
            return rest.startsWith(u"am/pm", Qt::CaseInsensitive) ||
                   rest.startsWith(u"a/p", Qt::CaseInsensitive) ||
                   rest.startsWith(u"ampm", Qt::CaseInsensitive);
        }
    }
    return false;
}

class DateTimeWriter {
public:
    DateTimeWriter(TDateTime value, const TFormatSettings &settings) : m_settings(settings)
    {
        DecodeDate(value, m_year, m_month, m_day);
        DecodeTime(value, m_hour, m_minute, m_second, m_millisecond);
        m_dayOfWeek = QDate(m_year, m_month, m_day).dayOfWeek() % 7;
    }

    QString write(const QString &pattern)
    {
        append(pattern.isEmpty() ? QStringView(u"c") : QStringView(pattern), 0);
        return m_text;
    }

private:
    void append(QStringView pattern, int nesting)
    {
        qsizetype i = 0;
        while (i < pattern.size()) {
            const QChar c = pattern[i];
            if (IsQuote(c)) {
                const QuotedLiteral literal = ReadQuoted(pattern, i);
                m_text += literal.text;
                i = literal.end;
                continue;
            }
            qsizetype count = 1;
            while (i + count < pattern.size() && pattern[i + count] == c) ++count;
            char16_t token = 0;
            if (c.unicode() < 128 && c.isLetter()) {
                token = c.toUpper().unicode();
                if (token == u'M' && m_lastToken == u'H')
                    token = u'N';
                m_lastToken = token;
            }
            if (token == u'A') {
                i += amPm(pattern.mid(i));
                continue;
            }
            if (!directive(token, int(count), pattern, i + count, nesting)) {
                literal(c);
                ++i;
                continue;
            }
            i += count;
        }
    }

    // Appends the directive `count` times the letter `token`; false when it is none.
    bool directive(char16_t token, int count, QStringView pattern, qsizetype after, int nesting)
    {
        switch (token) {
            case u'Y':
                m_text += count <= 2 ? Number(m_year % 100, 2) : Number(m_year, 4);
                return true;
            case u'M':
                if (count <= 2)
                    m_text += Number(m_month, count);
                else
                    m_text += (count == 3 ? m_settings.ShortMonthNames
                                          : m_settings.LongMonthNames)[m_month - 1];
                return true;
            case u'N':
                m_text += Number(m_minute, std::min(count, 2));
                return true;
            case u'D':
                if (count <= 2)
                    m_text += Number(m_day, count);
                else if (count <= 4)
                    m_text += (count == 3 ? m_settings.ShortDayNames
                                          : m_settings.LongDayNames)[m_dayOfWeek];
                else
                    nested(count == 5 ? m_settings.ShortDateFormat : m_settings.LongDateFormat,
                           nesting);
                return true;
            case u'H': {
                int hour = m_hour;
                if (TwelveHourClockFollows(pattern, after))
                    hour = hour % 12 == 0 ? 12 : hour % 12;
                m_text += Number(hour, std::min(count, 2));
                return true;
            }
            case u'S':
                m_text += Number(m_second, std::min(count, 2));
                return true;
            case u'Z':
                m_text += Number(m_millisecond, count == 1 ? 1 : 3);
                return true;
            case u'T':
                nested(count == 1 ? m_settings.ShortTimeFormat : m_settings.LongTimeFormat,
                       nesting);
                return true;
            case u'C':
                nested(m_settings.ShortDateFormat, nesting);
                if (m_hour != 0 || m_minute != 0 || m_second != 0 || m_millisecond != 0) {
                    m_text += QLatin1Char(' ');
                    nested(m_settings.LongTimeFormat, nesting);
                }
                return true;
            case u'E':
                m_text += Number(m_year, std::min(count, 2));
                return true;
            case u'G':
                // The Gregorian calendar has no era names.
                return true;
            default:
                return false;
        }
    }

    // am/pm and a/p take the case written in the pattern; ampm the format's own markers.
    qsizetype amPm(QStringView rest)
    {
        const bool afternoon = m_hour >= 12;
        if (rest.startsWith(u"am/pm", Qt::CaseInsensitive)) {
            m_text += rest.mid(afternoon ? 3 : 0, 2);
            return 5;
        }
        if (rest.startsWith(u"a/p", Qt::CaseInsensitive)) {
            m_text += rest.mid(afternoon ? 2 : 0, 1);
            return 3;
        }
        if (rest.startsWith(u"ampm", Qt::CaseInsensitive)) {
            m_text += afternoon ? m_settings.TimePMString : m_settings.TimeAMString;
            return 4;
        }
        m_text += rest[0];
        return 1;
    }

    void nested(const QString &pattern, int nesting)
    {
        if (nesting < MaxNesting)
            append(pattern, nesting + 1);
    }

    void literal(QChar c)
    {
        if (c == QLatin1Char('/'))
            m_text += m_settings.DateSeparator;
        else if (c == QLatin1Char(':'))
            m_text += m_settings.TimeSeparator;
        else
            m_text += c;
    }

    const TFormatSettings &m_settings;
    int m_year = 0;
    int m_month = 0;
    int m_day = 0;
    // 0 for Sunday.
    int m_dayOfWeek = 0;
    int m_hour = 0;
    int m_minute = 0;
    int m_second = 0;
    int m_millisecond = 0;
    // The last directive letter, upper case: after an hour, "m" means minutes.
    char16_t m_lastToken = 0;
    QString m_text;
};

}  // namespace

QString FormatDateTime(const QString &pattern, TDateTime value, const TFormatSettings &settings)
{
    return DateTimeWriter(value, settings).write(pattern);
}

QString DateTimeToStr(TDateTime value, const TFormatSettings &settings)
{
    return FormatDateTime(QStringLiteral("c"), value, settings);
}

QString DateToStr(TDateTime value, const TFormatSettings &settings)
{
    return FormatDateTime(QStringLiteral("ddddd"), value, settings);
}

QString TimeToStr(TDateTime value, const TFormatSettings &settings)
{
    return FormatDateTime(QStringLiteral("tt"), value, settings);
}

}  // namespace qv
