#include <gtest/gtest.h>

#include <QLocale>
#include <stdexcept>

#include "FormatTestSupport.h"
#include "framework/core/DateTime.h"
#include "framework/core/Format.h"
#include "framework/core/NumberFormat.h"

using namespace qv;

namespace {

const TDateTime Evening = EncodeDate(2020, 6, 18) + EncodeTime(18, 5, 9, 0);

TEST(FormatSettings, EnglishIsLocale1033)
{
    const TFormatSettings &s = EnglishFormatSettings;
    EXPECT_EQ(s.DecimalSeparator, QLatin1Char('.'));
    EXPECT_EQ(s.ThousandSeparator, QLatin1Char(','));
    EXPECT_EQ(s.ShortDateFormat, QStringLiteral("M/d/yyyy"));
    EXPECT_EQ(s.LongTimeFormat, QStringLiteral("h:mm:ss AMPM"));
    EXPECT_EQ(s.CurrencyString, QStringLiteral("$"));
    EXPECT_EQ(s.LongMonthNames[11], QStringLiteral("December"));
    EXPECT_EQ(s.ShortDayNames[0], QStringLiteral("Sun"));
    EXPECT_EQ(FormatDateTime(s.LongDateFormat, Evening, s),
              QStringLiteral("Thursday, June 18, 2020"));
}

TEST(FormatSettings, FromAFrenchLocale)
{
    const TFormatSettings s =
        TFormatSettings::FromLocale(QLocale(QLocale::French, QLocale::France));
    EXPECT_EQ(s.DecimalSeparator, QLatin1Char(','));
    EXPECT_EQ(s.ShortDateFormat, QStringLiteral("dd/MM/yyyy"));
    EXPECT_EQ(s.DateSeparator, QLatin1Char('/'));
    EXPECT_EQ(s.ShortTimeFormat, QStringLiteral("hh:nn"));
    EXPECT_EQ(s.LongTimeFormat, QStringLiteral("hh:nn:ss"));
    EXPECT_EQ(s.LongMonthNames[5], QStringLiteral("juin"));
    EXPECT_EQ(s.LongDayNames[4], QStringLiteral("jeudi"));
    EXPECT_EQ(s.CurrencyString, QStringLiteral("€"));
    EXPECT_EQ(s.CurrencyFormat, 3);
    EXPECT_EQ(s.NegCurrFormat, 15);
    EXPECT_EQ(s.CurrencyDecimals, 2);

    EXPECT_EQ(DateTimeToStr(Evening, s), QStringLiteral("18/06/2020 18:05:09"));
    EXPECT_EQ(FormatDateTime(s.LongDateFormat, Evening, s), QStringLiteral("jeudi 18 juin 2020"));
    EXPECT_EQ(FloatToStr(12.5, s), QStringLiteral("12,5"));
    const QString thousands = s.ThousandSeparator;
    EXPECT_EQ(Format(QStringLiteral("%m"), {-1234.5}, s),
              QStringLiteral("(1") + thousands + QStringLiteral("234,50 €)"));
    TDateTime read = 0;
    EXPECT_TRUE(TryStrToDateTime(QStringLiteral("18/06/2020 18:05:09"), read, s));
    EXPECT_NEAR(read, Evening, 1e-9);
}

TEST(FormatSettings, FromOtherLocales)
{
    const TFormatSettings us =
        TFormatSettings::FromLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(us.ShortDateFormat, QStringLiteral("M/d/yy"));
    EXPECT_EQ(us.LongTimeFormat, QStringLiteral("h:nn:ss AMPM"));
    EXPECT_EQ(us.CurrencyFormat, 0);
    EXPECT_EQ(us.NegCurrFormat, 0);

    const TFormatSettings german =
        TFormatSettings::FromLocale(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(german.DateSeparator, QLatin1Char('.'));
    EXPECT_EQ(german.ThousandSeparator, QLatin1Char('.'));
    EXPECT_EQ(german.NegCurrFormat, 8);
    EXPECT_EQ(DateToStr(Evening, german), QStringLiteral("18.06.20"));

    // Literal letters of the pattern stay literal.
    const TFormatSettings quebec =
        TFormatSettings::FromLocale(QLocale(QLocale::French, QLocale::Canada));
    EXPECT_EQ(FormatDateTime(quebec.ShortTimeFormat, Evening, quebec), QStringLiteral("18 h 05"));

    const TFormatSettings c = TFormatSettings::FromLocale(QLocale::c());
    EXPECT_EQ(c.ShortDateFormat, EnglishFormatSettings.ShortDateFormat);
}

TEST(EnglishFormatScope, SwitchesToEnglishAndBackToTheSystemFormatOnException)
{
    TFormatSettings odd = TFormatSettings::English();
    odd.DecimalSeparator = QLatin1Char('x');
    CurrentFormatGuard guard(odd);
    try {
        EnglishFormatScope english;
        EXPECT_EQ(FloatToStr(0.5), QStringLiteral("0.5"));
        throw std::runtime_error("reading the settings failed");
    } catch (const std::runtime_error &) {
    }
    EXPECT_EQ(CurrentFormat().DecimalSeparator, TFormatSettings::FromSystem().DecimalSeparator);
    EXPECT_EQ(CurrentFormat().ShortDateFormat, TFormatSettings::FromSystem().ShortDateFormat);
}

TEST(EnglishFormatScope, SetFunctionsSwitchTheCurrentFormat)
{
    CurrentFormatGuard guard(CommaDecimals());
    SetEnglishFormatSettings();
    EXPECT_EQ(CurrentFormat().DecimalSeparator, QLatin1Char('.'));
    SetSystemFormatSettings();
    EXPECT_EQ(CurrentFormat().DecimalSeparator, TFormatSettings::FromSystem().DecimalSeparator);
}

}  // namespace
