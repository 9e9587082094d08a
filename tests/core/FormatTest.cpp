#include <gtest/gtest.h>

#include "FormatTestSupport.h"
#include "framework/core/Format.h"

using namespace qv;

namespace {

const TFormatSettings English = TFormatSettings::English();

struct FormatCase {
    const char *format;
    FormatArgs args;
    const char *expected;
};

void ExpectFormats(const std::vector<FormatCase> &cases, const TFormatSettings &settings)
{
    for (const FormatCase &c : cases) {
        EXPECT_EQ(Format(QString::fromUtf8(c.format), c.args, settings),
                  QString::fromUtf8(c.expected))
            << c.format;
    }
}

TEST(Format, IntegerDirectives)
{
    ExpectFormats({{"%d", {42}, "42"},
                   {"%5d|", {42}, "   42|"},
                   {"%-5d|", {42}, "42   |"},
                   {"%.5d", {-12}, "-00012"},
                   {"%D", {7}, "7"},
                   {"%d", {int64_t(-9223372036854775807 - 1)}, "-9223372036854775808"},
                   {"%u", {-1}, "4294967295"},
                   {"%u", {4000000000u}, "4000000000"},
                   {"%x", {255}, "FF"},
                   {"%.4x", {255}, "00FF"},
                   {"%x", {-1}, "FFFFFFFF"},
                   {"%x", {int64_t(-1)}, "FFFFFFFFFFFFFFFF"},
                   {"%x", {qint64(1) << 40}, "10000000000"}},
                  English);
}

TEST(Format, FloatingPointDirectives)
{
    ExpectFormats({{"%10.2f", {999999.99}, " 999999.99"},
                   {"%f", {2.5}, "2.50"},
                   {"%.0f", {2.5}, "3"},
                   {"%.2f", {-0.001}, "0.00"},
                   {"%e", {1000.0}, "1.00000000000000E+003"},
                   {"%.3e", {-0.00123456}, "-1.23E-003"},
                   {"%e", {0.0}, "0.00000000000000E+000"},
                   {"%g", {12.5}, "12.5"},
                   {"%g", {1.0 / 3}, "0.333333333333333"},
                   {"%.3g", {1234.5}, "1.23E003"},
                   {"%n", {1234567.891}, "1,234,567.89"},
                   {"%.0n", {-1234.5}, "-1,235"},
                   {"%m", {1234.5}, "$1,234.50"},
                   {"%m", {-1234.5}, "($1,234.50)"},
                   {"%.0m", {2.5}, "$3"},
                   {"%m", {Currency::fromRaw(12350)}, "$1.24"},
                   {"%.4f", {Currency::fromRaw(-12345)}, "-1.2345"}},
                  English);
}

TEST(Format, TextPointerAndPercent)
{
    const void *pointer = reinterpret_cast<const void *>(quintptr(0x1234));
    ExpectFormats({{"%s", {"abc"}, "abc"},
                   {"%s", {QStringLiteral("é")}, "\xc3\xa9"},
                   {"%.2s", {"abc"}, "ab"},
                   {"%5s|%-5s|", {"abc", "de"}, "  abc|de   |"},
                   {"%p", {pointer}, "0000000000001234"},
                   {"100%%", {}, "100%"},
                   {"no directives", {}, "no directives"}},
                  English);
}

TEST(Format, IndexesAndStarsTakeArgumentsInOrder)
{
    ExpectFormats({{"%1:s %0:s %s", {"a", "b"}, "b a b"},
                   {"%*d|", {5, 42}, "   42|"},
                   {"%-*d|", {4, 7}, "7   |"},
                   {"%.*f", {1, 2.25}, "2.3"},
                   {"%s-%s", {"x", "y", "unused"}, "x-y"}},
                  English);
}

TEST(Format, UsesTheFormatsSeparatorsAndCurrency)
{
    TFormatSettings settings = CommaDecimals();
    settings.CurrencyString = QStringLiteral("€");
    settings.CurrencyFormat = 3;
    settings.NegCurrFormat = 8;
    ExpectFormats({{"%.2f", {1234.5}, "1234,50"},
                   {"%n", {1234.5}, "1 234,50"},
                   {"%m", {1234.5}, "1 234,50 \xe2\x82\xac"},
                   {"%m", {-1234.5}, "-1 234,50 \xe2\x82\xac"}},
                  settings);
}

TEST(Format, BadDirectivesAndArgumentsThrow)
{
    const struct {
        const char *format;
        FormatArgs args;
        const char *message;
    } cases[] = {
        {"%d", {"x"}, "Format '%d' invalid or incompatible with argument"},
        {"%d", {2.5}, "Format '%d' invalid or incompatible with argument"},
        {"%f", {5}, "Format '%f' invalid or incompatible with argument"},
        {"%s", {5}, "Format '%s' invalid or incompatible with argument"},
        {"%p", {5}, "Format '%p' invalid or incompatible with argument"},
        {"%*d", {"x", 5}, "Format '%*d' invalid or incompatible with argument"},
        {"%k", {1}, "Format '%k' invalid or incompatible with argument"},
        {"50%", {}, "Format '50%' invalid or incompatible with argument"},
        {"%5", {1}, "Format '%5' invalid or incompatible with argument"},
        {"%d", {}, "No argument for format '%d'"},
        {"%2:d", {1, 2}, "No argument for format '%2:d'"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(
            ConvertErrorMessage([&] { Format(QString::fromLatin1(c.format), c.args, English); }),
            QString::fromLatin1(c.message))
            << c.format;
    }
}

}  // namespace
