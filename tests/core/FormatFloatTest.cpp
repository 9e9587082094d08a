#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

#include "FormatTestSupport.h"
#include "framework/core/NumberFormat.h"

using namespace qv;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

const TFormatSettings English = TFormatSettings::English();

TEST(Round, HalvesGoToTheEvenNeighbour)
{
    const struct {
        double value;
        int64_t expected;
    } cases[] = {{0.5, 0},
                 {1.5, 2},
                 {2.5, 2},
                 {3.5, 4},
                 {-0.5, 0},
                 {-1.5, -2},
                 {-2.5, -2},
                 {2.4999, 2},
                 {2.5001, 3},
                 {-2.5001, -3},
                 {1e15 + 0.5, 1000000000000000}};
    for (const auto &c : cases) EXPECT_EQ(Round(c.value), c.expected) << c.value;
}

TEST(Round, RejectsWhatNoIntegerHolds)
{
    EXPECT_THROW(Round(NaN), std::overflow_error);
    EXPECT_THROW(Round(1e19), std::overflow_error);
    EXPECT_THROW(Round(-Inf), std::overflow_error);
}

TEST(FloatToStr, ShortestTextWithFifteenDigits)
{
    const struct {
        double value;
        const char *expected;
    } cases[] = {
        {0, "0"},
        {-0.0, "0"},
        {12.5, "12.5"},
        {-12.5, "-12.5"},
        {0.1, "0.1"},
        {1.0 / 3, "0.333333333333333"},
        {2.0 / 3, "0.666666666666667"},
        {999999999999999, "999999999999999"},
        {1e15, "1E15"},
        {1.5e20, "1.5E20"},
        {123456789012345678.0, "1.23456789012346E17"},
        {0.0001, "0.0001"},
        {0.00001, "1E-5"},
        {-1.23456789e-7, "-1.23456789E-7"},
        // The fifteenth digit is rounded from the exact value's first eighteen, halves up.
        {100000000000000.5, "100000000000001"},
        {NaN, "NAN"},
        {Inf, "INF"},
        {-Inf, "-INF"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FloatToStr(c.value, English), QString::fromLatin1(c.expected)) << c.value;
}

TEST(FloatToStr, UsesTheFormatsDecimalSeparator)
{
    EXPECT_EQ(FloatToStr(12.5, CommaDecimals()), QStringLiteral("12,5"));
    EXPECT_EQ(FloatToStr(1.5e-9, CommaDecimals()), QStringLiteral("1,5E-9"));
}

TEST(StrToFloat, ReadsNumbersInTheFormat)
{
    const struct {
        const char *text;
        double expected;
    } cases[] = {{"12.5", 12.5}, {" 12.5 ", 12.5}, {"-1.5e3", -1500}, {"+.5", 0.5},  {"5.", 5},
                 {"1E-2", 0.01}, {"007", 7},       {"0.1", 0.1},      {"1e-400", 0}, {"-0", 0}};
    for (const auto &c : cases) {
        double value = -1;
        EXPECT_TRUE(TryStrToFloat(QString::fromLatin1(c.text), value, English)) << c.text;
        EXPECT_EQ(value, c.expected) << c.text;
    }
}

TEST(StrToFloat, RejectsTextsThatAreNotNumbers)
{
    for (const char *text : {"", " ", "abc", "1,5", "1.2.3", "1e", "--1", "1 000", "0x10", ".",
                             "1e400", "12a", "NAN"}) {
        double value = 7;
        EXPECT_FALSE(TryStrToFloat(QString::fromLatin1(text), value, English)) << text;
        EXPECT_EQ(value, 7) << text;
    }
}

TEST(StrToFloat, AcceptsOnlyTheFormatsDecimalSeparator)
{
    double value = 0;
    EXPECT_TRUE(TryStrToFloat(QStringLiteral("12,5"), value, CommaDecimals()));
    EXPECT_EQ(value, 12.5);
    EXPECT_FALSE(TryStrToFloat(QStringLiteral("12.5"), value, CommaDecimals()));
}

TEST(StrToFloat, ThrowsAConversionErrorNamingTheText)
{
    EXPECT_EQ(ConvertErrorMessage([] { StrToFloat(QStringLiteral("abc"), English); }),
              QStringLiteral("'abc' is not a valid floating point value"));
}

TEST(StrToFloat, DefaultsToTheCurrentFormat)
{
    CurrentFormatGuard french(CommaDecimals());
    EXPECT_EQ(StrToFloat(QStringLiteral("0,25")), 0.25);
    EXPECT_EQ(FloatToStr(0.25), QStringLiteral("0,25"));
}

struct MaskCase {
    const char *mask;
    double value;
    const char *expected;
};

void ExpectMasks(const std::vector<MaskCase> &cases)
{
    for (const MaskCase &c : cases) {
        EXPECT_EQ(FormatFloat(QString::fromLatin1(c.mask), c.value, English),
                  QString::fromLatin1(c.expected))
            << c.mask << " " << c.value;
    }
}

TEST(FormatFloat, MaskResults)
{
    ExpectMasks({
        // Every unquoted 0 is a placeholder, also inside what reads like text.
        {"0.00gr (10kt)", 2.456, "2.45gr (16kt)"},
        {"0.00gr (10kt)", 123.456, "123.45gr (16kt)"},
        {"$,0.00", 1234.5, "$1,234.50"},
        {"", 1234.5, "1234.5"},
        {"0.00", 0.5, "0.50"},
        {"0.00", 0, "0.00"},
        {"#.##", 0.5, ".5"},
        {"#", 0, ""},
        {"0.##", 1, "1"},
        {"0.##", 1.5, "1.5"},
        {"0.#0", 1, "1.00"},
        {"00000", 123, "00123"},
        // Integer digits beyond the placeholders all go to the first one.
        {"0", 123456, "123456"},
        {"#,##0.00", 5, "5.00"},
        {"#,##0.00", 1234567.891, "1,234,567.89"},
        {"#,##0.00", -1234567.891, "-1,234,567.89"},
        {",0", 1000, "1,000"},
        {"#,##0", 999, "999"},
        // Halves round away from zero, on the decimal digits of the double's exact value.
        {"0", 2.5, "3"},
        {"0", -2.5, "-3"},
        {"0", 3.5, "4"},
        {"0.0", 0.25, "0.3"},
        {"0.00", 2.675, "2.67"},
        {"0.00", 2.665, "2.67"},
        {"0.0.0", 1.25, "1.25"},
        {"0%", 100, "100%"},
        {"'#'0", 5, "#5"},
        {"\"$\"#,##0.00", 1000, "$1,000.00"},
        {"0.00E+00", 1234.5, "1.23E+03"},
        {"0.00E+00", 0.00012345, "1.23E-04"},
        {"0.00E-00", 1234.5, "1.23E03"},
        {"0.0e+0", -12345, "-1.2e+4"},
        {"0.00E+00", 0, "0.00E+00"},
        {"0.00", 1e20, "1E20"},
        {"0.00", NaN, "NAN"},
        {"0.00", -Inf, "-INF"},
    });
}

TEST(FormatFloat, SectionsForNegativeAndZeroValues)
{
    ExpectMasks({
        {"0.00;(0.00)", -1.5, "(1.50)"},
        {"0.00;(0.00)", 1.5, "1.50"},
        {"0.00;(0.00)", 0, "0.00"},
        {"0.00;(0.00);\"zero\"", 0, "zero"},
        {"0.00;;\"zero\"", -1.5, "-1.50"},
        {";(0.00)", 1.5, "1.5"},
        {"0.00;\"a;b\"", -1, "a;b"},
        // A value that rounds to zero shows as zero, never as "-0.00".
        {"0.00;(0.00);\"zero\"", 0.001, "zero"},
        {"0.00;(0.00);\"zero\"", -0.001, "zero"},
        {"0.00;(0.00)", -0.001, "0.00"},
        {"0.00", -0.001, "0.00"},
        {"0.00", -0.0, "0.00"},
    });
}

TEST(FormatFloat, UsesTheFormatsSeparators)
{
    EXPECT_EQ(FormatFloat(QStringLiteral("#,##0.00"), 1234.5, CommaDecimals()),
              QStringLiteral("1 234,50"));
    EXPECT_EQ(FormatFloat(QStringLiteral("0.00gr (10kt)"), 2.456, CommaDecimals()),
              QStringLiteral("2,45gr (16kt)"));
}

}  // namespace
