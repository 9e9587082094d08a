#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "FormatTestSupport.h"
#include "framework/core/ConvertError.h"
#include "framework/core/Currency.h"

using namespace qv;

namespace {

const TFormatSettings English = TFormatSettings::English();

Currency Money(const char *text)
{
    return Currency::fromText(QString::fromLatin1(text), English);
}

TEST(Currency, FromDoubleKeepsFourDecimals)
{
    const struct {
        double value;
        int64_t raw;
    } cases[] = {{0, 0},
                 {0.1, 1000},
                 {-2.5, -25000},
                 {1.23456, 12346},
                 {1.23454, 12345},
                 {1.00005, 10001},
                 {-1.00005, -10001},
                 {922337203685477.0, 9223372036854770000}};
    for (const auto &c : cases) EXPECT_EQ(Currency::fromDouble(c.value).raw(), c.raw) << c.value;
    EXPECT_EQ(Currency::fromRaw(12345).toDouble(), 1.2345);
}

TEST(Currency, FromDoubleRejectsWhatItCannotHold)
{
    EXPECT_THROW(Currency::fromDouble(1e16), std::overflow_error);
    EXPECT_THROW(Currency::fromDouble(std::numeric_limits<double>::quiet_NaN()),
                 std::overflow_error);
}

TEST(Currency, FromTextIsExactAndRoundsHalvesToEven)
{
    const struct {
        const char *text;
        int64_t raw;
    } cases[] = {{"12.345", 123450}, {" -0.5 ", -5000},
                 {"1e2", 1000000},   {"0.00005", 0},
                 {"0.00015", 2},     {"0.00025", 2},
                 {"-0.00015", -2},   {"0.000251", 3},
                 {"0.00004999", 0},  {"922337203685477.5807", std::numeric_limits<int64_t>::max()}};
    for (const auto &c : cases) EXPECT_EQ(Money(c.text).raw(), c.raw) << c.text;
}

TEST(Currency, FromTextRejectsTextsThatAreNotAmounts)
{
    Currency value = Currency::fromRaw(7);
    for (const char *text : {"", "abc", "1,5", "922337203685477.5808", "1e20"})
        EXPECT_FALSE(Currency::tryFromText(QString::fromLatin1(text), value, English)) << text;
    EXPECT_EQ(value.raw(), 7);
    EXPECT_THROW(Currency::fromText(QStringLiteral("abc"), English), EConvertError);
    EXPECT_EQ(Currency::fromText(QStringLiteral("1,5"), CommaDecimals()).raw(), 15000);
}

TEST(Currency, Arithmetic)
{
    EXPECT_EQ(Money("1.5") + Money("2.25"), Money("3.75"));
    EXPECT_EQ(Money("1") - Money("3"), Money("-2"));
    EXPECT_EQ(-Money("1.5"), Money("-1.5"));
    EXPECT_EQ(Money("1.5") * 3, Money("4.5"));
    EXPECT_EQ(3 * Money("1.5"), Money("4.5"));
    EXPECT_EQ(Money("1.5") * Money("1.5"), Money("2.25"));
    EXPECT_EQ(Money("1") / 3, Money("0.3333"));
    EXPECT_EQ(Money("2") / 3, Money("0.6667"));
    EXPECT_EQ(Money("-2") / 3, Money("-0.6667"));
    EXPECT_EQ(Money("1") / Money("8"), Money("0.125"));
    EXPECT_EQ(Money("10") / Money("-4"), Money("-2.5"));
    Currency total;
    total += Money("0.1");
    total += Money("0.2");
    EXPECT_EQ(total, Money("0.3"));
    EXPECT_LT(Money("0.1"), Money("0.2"));
    EXPECT_GT(Money("-0.1"), Money("-0.2"));
}

TEST(Currency, ProductsAndQuotientsRoundHalvesToEven)
{
    EXPECT_EQ((Money("0.0001") * Money("0.5")).raw(), 0);
    EXPECT_EQ((Money("0.0003") * Money("0.5")).raw(), 2);
    EXPECT_EQ((Money("0.0005") / 2).raw(), 2);
    EXPECT_EQ((Money("0.0007") / 2).raw(), 4);
    EXPECT_EQ((Money("-0.0005") / 2).raw(), -2);
    EXPECT_EQ((Money("0.0001") / Money("2")).raw(), 0);
}

TEST(Currency, OverflowAndDivisionByZeroThrow)
{
    const Currency largest = Currency::fromRaw(std::numeric_limits<int64_t>::max());
    EXPECT_THROW(largest + Currency::fromRaw(1), std::overflow_error);
    EXPECT_THROW(-Currency::fromRaw(std::numeric_limits<int64_t>::min()), std::overflow_error);
    EXPECT_THROW(largest * 2, std::overflow_error);
    EXPECT_THROW(largest * Money("2"), std::overflow_error);
    EXPECT_THROW(Money("1") / 0, std::domain_error);
    EXPECT_THROW(Money("1") / Currency(), std::domain_error);
}

}  // namespace
