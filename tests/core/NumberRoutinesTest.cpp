#include <gtest/gtest.h>

#include <QDateTime>
#include <cmath>

#include "FormatTestSupport.h"
#include "framework/core/ConvertError.h"
#include "framework/core/NumberRoutines.h"

using namespace qv;

namespace {

class NumberRoutines : public ::testing::Test {
protected:
    CurrentFormatGuard m_english{TFormatSettings::English()};
};

TEST_F(NumberRoutines, VariantToFloat)
{
    const struct {
        QVariant value;
        double expected;
    } cases[] = {{QVariant(), 0},
                 {QVariant(QString()), 0},
                 {QVariant(QStringLiteral("")), 0},
                 {QVariant(QStringLiteral("12.5")), 12.5},
                 {QVariant(7), 7},
                 {QVariant(2.5), 2.5},
                 {QVariant(QDate(2020, 6, 18)), 44000},
                 {QVariant(QDateTime(QDate(2020, 6, 18), QTime(18, 0))), 44000.75}};
    for (const auto &c : cases)
        EXPECT_EQ(VariantToFloat(c.value), c.expected) << c.value.toString().toStdString();
    EXPECT_THROW(VariantToFloat(QVariant(QStringLiteral("abc"))), EConvertError);
}

TEST_F(NumberRoutines, VariantToTextWritesNumbersAndDatesInTheCurrentFormat)
{
    EXPECT_EQ(VariantToText(QVariant()), QString());
    EXPECT_EQ(VariantToText(QVariant(42)), QStringLiteral("42"));
    EXPECT_EQ(VariantToText(QVariant(QStringLiteral("abc"))), QStringLiteral("abc"));
    EXPECT_EQ(VariantToText(QVariant(12.5)), QStringLiteral("12.5"));
    EXPECT_EQ(VariantToText(QVariant(QDate(2020, 6, 18))), QStringLiteral("6/18/2020"));
    EXPECT_EQ(VariantToText(QVariant(QDateTime(QDate(2020, 6, 18), QTime(18, 0)))),
              QStringLiteral("6/18/2020 6:00:00 PM"));
    CurrentFormatGuard french(CommaDecimals());
    EXPECT_EQ(VariantToText(QVariant(12.5)), QStringLiteral("12,5"));
    EXPECT_EQ(VariantToFloat(QVariant(QStringLiteral("12,5"))), 12.5);
}

TEST_F(NumberRoutines, IsFloatTextFollowsTheCurrentFormat)
{
    EXPECT_TRUE(IsFloatText(QStringLiteral("12.5")));
    EXPECT_FALSE(IsFloatText(QStringLiteral("12,5")));
    EXPECT_FALSE(IsFloatText(QStringLiteral("abc")));
    EXPECT_FALSE(IsFloatText(QString()));
    CurrentFormatGuard french(CommaDecimals());
    EXPECT_TRUE(IsFloatText(QStringLiteral("12,5")));
    EXPECT_FALSE(IsFloatText(QStringLiteral("12.5")));
}

TEST_F(NumberRoutines, RaiseToPower)
{
    EXPECT_NEAR(RaiseToPower(2, 3), 9, 1e-12);
    EXPECT_NEAR(RaiseToPower(0.5, 16), 4, 1e-12);
    EXPECT_EQ(RaiseToPower(2, 0), -1);
    EXPECT_EQ(RaiseToPower(2, -4), -1);
}

TEST_F(NumberRoutines, RoundToCurrencyRoundsHalvesAwayFromZero)
{
    const struct {
        QVariant number;
        int decimals;
        const char *expected;
    } cases[] = {
        {2.675, 2, "2.68"},
        {1.005, 2, "1.01"},
        {-1.005, 2, "-1.01"},
        {0.125, 2, "0.13"},
        {1.004, 2, "1.00"},
        {2.5, 0, "3"},
        {-2.5, 0, "-3"},
        {3.4, 0, "3"},
        // Only a half rounds up: 2.45 to whole units is 2.
        {2.45, 0, "2"},
        {0.2495, 1, "0.2"},
        {1.23456, 4, "1.2346"},
        {1.234567, 6, "1.2346"},
        {1234.5, -1, "1230"},
        {QStringLiteral("2.675"), 2, "2.68"},
        {QVariant(), 2, "0"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(RoundToCurrency(c.number, c.decimals),
                  Currency::fromText(QString::fromLatin1(c.expected)))
            << c.number.toString().toStdString() << " " << c.decimals;
    }
}

TEST_F(NumberRoutines, FloatLessThanIgnoresDifferencesWithinTheTolerance)
{
    const struct {
        double a, b;
        bool expected;
    } cases[] = {{1, 1 + 1e-17, false},
                 {1, 2, true},
                 {2, 1, false},
                 {-1, 1, true},
                 {1, std::nextafter(1.0, 2.0), true},
                 {0, 1e-17, false},
                 {0, 1e-15, true},
                 {1e20, std::nextafter(1e20, 2e20), true}};
    for (const auto &c : cases)
        EXPECT_EQ(FloatLessThan(c.a, c.b), c.expected) << c.a << " < " << c.b;
}

TEST_F(NumberRoutines, RangeErrorText)
{
    const struct {
        bool hasLower, hasUpper;
        double lower, upper;
        const char *displayFormat;
        const char *expected;
    } cases[] = {
        {true, true, 1, 5, "0.00", "Value must be in between 1.00 and 5.00."},
        {true, false, 1.5, 0, "", "Value must be greater than 1.5"},
        {false, true, 0, 5, "", "Value must be less than 5"},
        {false, false, 1, 5, "0.00", ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(RangeErrorText(QStringLiteral("Value"), c.hasLower, c.hasUpper, c.lower, c.upper,
                                 QString::fromLatin1(c.displayFormat)),
                  QString::fromLatin1(c.expected));
    }
    CurrentFormatGuard french(CommaDecimals());
    EXPECT_EQ(RangeErrorText(QStringLiteral("Value"), true, true, 1, 5, QStringLiteral("0.00")),
              QStringLiteral("Value must be in between 1,00 and 5,00."));
}

}  // namespace
