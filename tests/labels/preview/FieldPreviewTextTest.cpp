#include <gtest/gtest.h>

#include "framework/core/ConvertError.h"
#include "framework/core/FormatSettings.h"
#include "labels/FormatPreview.h"

using namespace qv;

namespace {

// The sample number's text with the user's decimal separator; under a French locale "999999,99".
QString LocalNumber(const char *englishText)
{
    return QString::fromLatin1(englishText)
        .replace(QLatin1Char('.'), CurrentFormat().DecimalSeparator);
}

TEST(FieldPreviewText, ShowsTheNameTheFormatOrTheFormattedSample)
{
    const struct {
        const char *field;
        const char *format;
        QString expected;
    } cases[] = {
        {"", "", ""},
        {"", "D", "D"},
        {"", "N%10.2f", "N%10.2f"},
        {"Description", "", "Description"},
        {"Price", "N%10.2f", LocalNumber(" 999999.99")},
        {"Price", "N%1.0f", "1000000"},
        {"Price", "N%0.3e", LocalNumber("1.00E+006")},
        {"Price", "N[%12.1f]", LocalNumber("[   1000000.0]")},
        {"Price", "Tdd/mm", "dd/mm"},
        {"Price", "T", ""},
        {"Description", "T%s", "Description"},
        {"Description", "T%.4s!", "Desc!"},
        // A "%" that no digit follows takes the field's name.
        {"Price", "N%%d", "%d"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(FieldPreviewText(QString::fromLatin1(c.field), QString::fromLatin1(c.format)),
                  c.expected)
            << c.field << " / " << c.format;
    }
}

TEST(FieldPreviewText, ADirectiveThatDoesNotFitItsValueIsAFormatError)
{
    // The point after the "%" makes the field's name the value of a number directive.
    EXPECT_THROW(FieldPreviewText("Price", "N%.2f"), EConvertError);
    EXPECT_THROW(FieldPreviewText("Price", "N%d"), EConvertError);
    EXPECT_THROW(FieldPreviewText("Price", "N%-10.2f"), EConvertError);
    EXPECT_THROW(FieldPreviewText("Price", "N%5s"), EConvertError);
}

}  // namespace
