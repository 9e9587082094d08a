#include "framework/core/FormatSettings.h"

#include <QLocale>

#include "framework/core/FloatText.h"

namespace qv {

namespace {

// Qt's pattern letters (QLocale/QDateTime) in the letters FormatDateTime reads: minutes become "n",
// AM/PM markers "AMPM", the time zone is dropped (TDateTime has none), and literal letters are
// quoted so that they are not read as directives.
QString QuotedLiteral(const QString &text)
{
    const QChar quote = text.contains(QLatin1Char('"')) ? QLatin1Char('\'') : QLatin1Char('"');
    return quote + text + quote;
}

QString ConvertQtPattern(const QString &pattern)
{
    QString result;
    qsizetype i = 0;
    while (i < pattern.size()) {
        const QChar c = pattern[i];
        if (c == QLatin1Char('\'')) {
            QString literal;
            ++i;
            while (i < pattern.size()) {
                if (pattern[i] == QLatin1Char('\'')) {
                    if (i + 1 < pattern.size() && pattern[i + 1] == QLatin1Char('\'')) {
                        literal += QLatin1Char('\'');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                literal += pattern[i++];
            }
            result += QuotedLiteral(literal.isEmpty() ? QStringLiteral("'") : literal);
            continue;
        }
        if (c == QLatin1Char('A') || c == QLatin1Char('a')) {
            const bool pair =
                i + 1 < pattern.size() && pattern[i + 1].toLower() == QLatin1Char('p');
            i += pair ? 2 : 1;
            result += QStringLiteral("AMPM");
            continue;
        }
        qsizetype run = 1;
        while (i + run < pattern.size() && pattern[i + run] == c) ++run;
        i += run;
        switch (c.unicode()) {
            case 'd':
            case 'M':
            case 'y':
            case 's':
            case 'z':
                result += QString(run, c);
                break;
            case 'h':
            case 'H':
                result += QString(run, QLatin1Char('h'));
                break;
            case 'm':
                result += QString(run, QLatin1Char('n'));
                break;
            case 't':
                break;
            default:
                result += c.isLetter() ? QuotedLiteral(QString(run, c)) : QString(run, c);
        }
    }
    return result.trimmed();
}

// The first separator of a Qt pattern: its first character outside quotes that is neither a
// letter nor a blank.
QChar SeparatorOf(const QString &pattern, QChar fallback)
{
    bool quoted = false;
    for (const QChar c : pattern) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        else if (!quoted && !c.isLetter() && !c.isSpace())
            return c;
    }
    return fallback;
}

QChar FirstChar(const QString &text, QChar fallback)
{
    return text.isEmpty() ? fallback : text[0];
}

// Qt separates amount and symbol with no-break spaces where the conventions have a plain blank.
QString WithPlainBlanks(QString text)
{
    text.replace(QChar(0x00A0), QLatin1Char(' '));
    text.replace(QChar(0x202F), QLatin1Char(' '));
    return text;
}

int CurrencyDecimalsOf(const QLocale &locale)
{
    const QString one = locale.toCurrencyString(1.0);
    const qsizetype point = one.indexOf(locale.decimalPoint());
    if (point < 0)
        return 0;
    int count = 0;
    for (qsizetype i = point + locale.decimalPoint().size(); i < one.size() && one[i].isDigit();
         ++i)
        ++count;
    return count;
}

// The symbol placement whose text matches Qt's rendering of one unit (0 when none does).
uint8_t CurrencyPatternOf(const QLocale &locale, const TFormatSettings &settings, bool negative)
{
    const QString amount = locale.toString(1.0, 'f', settings.CurrencyDecimals);
    const QString expected = WithPlainBlanks(locale.toCurrencyString(negative ? -1.0 : 1.0));
    const int count = negative ? 16 : 4;
    for (int pattern = 0; pattern < count; ++pattern) {
        if (CurrencyText(amount, settings.CurrencyString, pattern, negative) == expected)
            return static_cast<uint8_t>(pattern);
    }
    return 0;
}

}  // namespace

TFormatSettings TFormatSettings::English()
{
    TFormatSettings s;
    s.DecimalSeparator = QLatin1Char('.');
    s.ThousandSeparator = QLatin1Char(',');
    s.DateSeparator = QLatin1Char('/');
    s.TimeSeparator = QLatin1Char(':');
    s.ShortDateFormat = QStringLiteral("M/d/yyyy");
    s.LongDateFormat = QStringLiteral("dddd, MMMM d, yyyy");
    s.ShortTimeFormat = QStringLiteral("h:mm AMPM");
    s.LongTimeFormat = QStringLiteral("h:mm:ss AMPM");
    s.TimeAMString = QStringLiteral("AM");
    s.TimePMString = QStringLiteral("PM");
    s.CurrencyString = QStringLiteral("$");
    s.CurrencyFormat = 0;
    s.NegCurrFormat = 0;
    s.CurrencyDecimals = 2;
    s.ShortMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    s.LongMonthNames = {"January", "February", "March",     "April",   "May",      "June",
                        "July",    "August",   "September", "October", "November", "December"};
    s.ShortDayNames = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    s.LongDayNames = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    s.TwoDigitYearCenturyWindow = 50;
    return s;
}

TFormatSettings TFormatSettings::FromSystem()
{
    return FromLocale(QLocale::system());
}

TFormatSettings TFormatSettings::FromLocale(const QLocale &locale)
{
    // The C/POSIX locale has no conventions of its own (its dates use month names, which cannot
    // be read back); such machines get the US English format.
    if (locale.language() == QLocale::C)
        return English();

    TFormatSettings s;
    s.DecimalSeparator = FirstChar(locale.decimalPoint(), QLatin1Char('.'));
    s.ThousandSeparator = FirstChar(locale.groupSeparator(), QLatin1Char(','));
    const QString shortDate = locale.dateFormat(QLocale::ShortFormat);
    const QString shortTime = locale.timeFormat(QLocale::ShortFormat);
    s.DateSeparator = SeparatorOf(shortDate, QLatin1Char('/'));
    s.TimeSeparator = SeparatorOf(shortTime, QLatin1Char(':'));
    s.ShortDateFormat = ConvertQtPattern(shortDate);
    s.LongDateFormat = ConvertQtPattern(locale.dateFormat(QLocale::LongFormat));
    s.ShortTimeFormat = ConvertQtPattern(shortTime);
    s.LongTimeFormat = ConvertQtPattern(locale.timeFormat(QLocale::LongFormat));
    s.TimeAMString = locale.amText();
    s.TimePMString = locale.pmText();
    for (int month = 1; month <= 12; ++month) {
        s.ShortMonthNames[month - 1] = locale.monthName(month, QLocale::ShortFormat);
        s.LongMonthNames[month - 1] = locale.monthName(month, QLocale::LongFormat);
    }
    for (int day = 0; day < 7; ++day) {
        const int qtDay = day == 0 ? 7 : day;
        s.ShortDayNames[day] = locale.dayName(qtDay, QLocale::ShortFormat);
        s.LongDayNames[day] = locale.dayName(qtDay, QLocale::LongFormat);
    }
    s.CurrencyString = locale.currencySymbol(QLocale::CurrencySymbol);
    s.CurrencyDecimals = static_cast<uint8_t>(CurrencyDecimalsOf(locale));
    s.CurrencyFormat = CurrencyPatternOf(locale, s, false);
    s.NegCurrFormat = CurrencyPatternOf(locale, s, true);
    return s;
}

const TFormatSettings EnglishFormatSettings = TFormatSettings::English();

TFormatSettings &CurrentFormat()
{
    static TFormatSettings current = TFormatSettings::FromSystem();
    return current;
}

void SetEnglishFormatSettings()
{
    CurrentFormat() = EnglishFormatSettings;
}

void SetSystemFormatSettings()
{
    CurrentFormat() = TFormatSettings::FromSystem();
}

EnglishFormatScope::EnglishFormatScope()
{
    SetEnglishFormatSettings();
}

EnglishFormatScope::~EnglishFormatScope()
{
    SetSystemFormatSettings();
}

}  // namespace qv
