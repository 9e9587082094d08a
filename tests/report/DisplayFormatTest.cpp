#include <gtest/gtest.h>

#include <QDate>

#include "framework/core/ConvertError.h"
#include "framework/core/FormatSettings.h"
#include "framework/report/DisplayFormat.h"

using namespace qv;

namespace {

using K = TDisplayFormatKind;

TEST(DisplayFormat, ShowsTheValueByItsKind)
{
    const EnglishFormatScope english;
    const struct {
        K kind;
        const char *format;
        QVariant value;
        const char *expected;
    } cases[] = {
        {K::Numeric, "%10.2f", 999999.99, " 999999.99"},
        {K::Numeric, "%.2f", QStringLiteral("12.5"), "12.50"},
        {K::Numeric, "%.3f kg", 2, "2.000 kg"},
        {K::Numeric, "%d", 12.6, "13"},
        {K::Numeric, "%5d", 7, "    7"},
        {K::Numeric, "%x", 255, "FF"},
        {K::Numeric, "%s each", 1.5, "1.5 each"},
        {K::Numeric, "no directive", 3, "no directive"},
        {K::Numeric, "%.2f", QStringLiteral("abc"), "abc"},
        {K::DateTime, "dd/mm/yyyy", QDate(2024, 3, 5), "05/03/2024"},
        {K::DateTime, "yyyy", QStringLiteral("3/5/2024"), "2024"},
        {K::DateTime, "dd", QStringLiteral("no date"), "no date"},
        {K::Boolean, "No,Yes", true, "Yes"},
        {K::Boolean, "No,Yes", false, "No"},
        {K::Boolean, "No,Yes", QStringLiteral("TRUE"), "Yes"},
        {K::Boolean, "No,Yes", 0, "No"},
        {K::Boolean, "Yes", true, "True"},
        {K::Text, "%.2f", 1.5, "1.5"},
        {K::Text, "", true, "True"},
        {K::Text, "", QStringLiteral("Milk"), "Milk"},
        {K::Numeric, "%.2f", QVariant(), ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 / %2").arg(c.format, c.value.toString()).toStdString());
        EXPECT_EQ(TDisplayFormat({c.kind, QString::fromUtf8(c.format)}).apply(c.value), c.expected);
    }
}

TEST(DisplayFormat, NumbersFollowTheCurrentFormat)
{
    TFormatSettings french = EnglishFormatSettings;
    french.DecimalSeparator = QLatin1Char(',');
    const TFormatSettings saved = CurrentFormat();
    CurrentFormat() = french;
    EXPECT_EQ(TDisplayFormat({K::Numeric, "%.1f"}).apply(QStringLiteral("2,24")), "2,2");
    EXPECT_EQ(TDisplayFormat({K::Text, ""}).apply(2.5), "2,5");
    CurrentFormat() = saved;
}

TEST(DisplayFormat, AFormatThatDoesNotFitItsValueIsAnError)
{
    const EnglishFormatScope english;
    EXPECT_THROW(TDisplayFormat({K::Numeric, "%d %d"}).apply(1), EConvertError);
}

}  // namespace
