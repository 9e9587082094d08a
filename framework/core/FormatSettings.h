#pragma once

#include <QChar>
#include <QString>
#include <array>
#include <cstdint>

class QLocale;

namespace qv {

// The number, date and currency conventions that every conversion between values and texts
// follows. The field names and the pattern letters of the date and time formats are those of the
// run-time library the stored formats were written for (see FormatDateTime).
struct TFormatSettings {
    QChar DecimalSeparator;
    QChar ThousandSeparator;
    QChar DateSeparator;
    QChar TimeSeparator;
    QString ShortDateFormat;
    QString LongDateFormat;
    QString ShortTimeFormat;
    QString LongTimeFormat;
    QString TimeAMString;
    QString TimePMString;
    QString CurrencyString;
    // Where the symbol goes: 0..3 for amounts, 0..15 for negative ones (see CurrencyText).
    uint8_t CurrencyFormat = 0;
    uint8_t NegCurrFormat = 0;
    uint8_t CurrencyDecimals = 2;
    std::array<QString, 12> ShortMonthNames;
    std::array<QString, 12> LongMonthNames;
    // Sunday first.
    std::array<QString, 7> ShortDayNames;
    std::array<QString, 7> LongDayNames;
    // Two-digit years fall within this many years before the current year and the years after.
    int TwoDigitYearCenturyWindow = 50;

    // English (United States), locale 1033.
    static TFormatSettings English();
    static TFormatSettings FromSystem();
    static TFormatSettings FromLocale(const QLocale &locale);
};

extern const TFormatSettings EnglishFormatSettings;

// The program-wide format; it starts as the system's. Main thread only.
TFormatSettings &CurrentFormat();
void SetEnglishFormatSettings();
void SetSystemFormatSettings();

// Settings files are read and written with "." decimals whatever the user's locale: the English
// format holds for the lifetime of the scope, and the system's comes back even when an exception
// leaves it.
class EnglishFormatScope {
public:
    EnglishFormatScope();
    ~EnglishFormatScope();
    EnglishFormatScope(const EnglishFormatScope &) = delete;
    EnglishFormatScope &operator=(const EnglishFormatScope &) = delete;
};

}  // namespace qv
