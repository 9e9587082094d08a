#include <gtest/gtest.h>

#include <QLocale>
#include <climits>

#include "FormatTestSupport.h"
#include "framework/core/DateRoutines.h"
#include "framework/core/ErrorLog.h"
#include "framework/core/TokenRoutines.h"

using namespace qv;

namespace {

TEST(ExtractToken, TakesThePartBeforeTheDelimiter)
{
    const struct {
        const char *text;
        const char *token;
        const char *rest;
    } cases[] = {{"A;B", "A", "B"}, {"B", "B", ""}, {";B", "", "B"},
                 {"A;", "A", ""},   {"", "", ""},   {"A;B;C", "A", "B;C"}};
    for (const auto &c : cases) {
        QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(ExtractToken(text, QLatin1Char(';')), QString::fromLatin1(c.token)) << c.text;
        EXPECT_EQ(text, QString::fromLatin1(c.rest)) << c.text;
    }
}

TEST(ExtractToken, IntegerTokens)
{
    const struct {
        const char *text;
        int expected;
    } cases[] = {{"12", 12},
                 {" 7", 7},
                 {"-3", -3},
                 {"$1F", 31},
                 {"0x10", 16},
                 {"$FFFFFFFF", -1},
                 {"-2147483648", INT_MIN},
                 {"12 ", 0},
                 {"abc", 0},
                 {"", 0},
                 {"1.5", 0},
                 {"2147483648", 0},
                 {"$100000000", 0},
                 {"$", 0},
                 {"- 1", 0}};
    for (const auto &c : cases) {
        QString text = QString::fromLatin1(c.text) + QStringLiteral("\tnext");
        EXPECT_EQ(ExtractIntToken(text, QLatin1Char('\t')), c.expected) << c.text;
        EXPECT_EQ(text, QStringLiteral("next"));
    }
}

TEST(ExtractToken, FloatTokensAreReadWithPointDecimalsWhateverTheCurrentFormat)
{
    CurrentFormatGuard french(CommaDecimals());
    const struct {
        const char *text;
        double expected;
    } cases[] = {{"\"1,234.50\"", 1234.5}, {"12.5", 12.5}, {"-0.25", -0.25}, {"abc", 0}, {"", 0}};
    for (const auto &c : cases) {
        QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(ExtractFloatToken(text, QLatin1Char('\t')), c.expected) << c.text;
    }
}

// Records what reaches the error log.
class LoggedErrors : public ::testing::Test {
protected:
    LoggedErrors()
    {
        SetLogErrorHandler([this] {
            m_texts << ErrorText;
            m_errors.push_back(ErrorObject);
        });
    }
    ~LoggedErrors() override { SetLogErrorHandler(nullptr); }

    CurrentFormatGuard m_english{TFormatSettings::English()};
    QStringList m_texts;
    std::vector<PendingError> m_errors;
};

TEST_F(LoggedErrors, AnInvalidDateTimeTextIsLoggedBeforeTheAnswer)
{
    EXPECT_TRUE(IsValidDateTimeText(QStringLiteral("6/18/2020 6:00 PM")));
    EXPECT_TRUE(m_texts.isEmpty());

    EXPECT_FALSE(IsValidDateTimeText(QStringLiteral("abc")));
    ASSERT_EQ(m_texts, QStringList{QStringLiteral("abc")});
    EXPECT_EQ(m_errors[0].className, QStringLiteral("EConvertError"));
    EXPECT_EQ(m_errors[0].message, QStringLiteral("'abc' is not a valid date and time"));
}

TEST_F(LoggedErrors, VariantTextsAlsoConvertFromIso8601)
{
    EXPECT_TRUE(IsValidDateTimeVariantText(QStringLiteral("2020-06-18T18:00:00")));
    EXPECT_TRUE(IsValidDateTimeVariantText(QStringLiteral("6/18/2020")));
    EXPECT_TRUE(m_texts.isEmpty());
    EXPECT_FALSE(IsValidDateTimeVariantText(QStringLiteral("abc")));
    ASSERT_EQ(m_texts, QStringList{QStringLiteral("abc")});
    EXPECT_EQ(m_errors[0].className, QStringLiteral("EVariantTypeCastError"));
}

TEST_F(LoggedErrors, DateTimeToTextIsEmptyWithoutADate)
{
    EXPECT_EQ(DateTimeToText(0), QString());
    EXPECT_EQ(DateTimeToText(-1), QString());
    EXPECT_EQ(DateTimeToText(44000), QStringLiteral("6/18/2020"));
    EXPECT_EQ(DateTimeToText(44000.75), QStringLiteral("6/18/2020 6:00:00 PM"));
}

TEST_F(LoggedErrors, TokenToDateText)
{
    const struct {
        const char *token;
        const char *expected;
        bool logged;
    } cases[] = {
        {"44000.75", "6/18/2020", false},  {"", "", false}, {"0", "", false}, {"abc", "abc", false},
        {"6/18/2020", "6/18/2020", false}, {"-5", "", true}};
    for (const auto &c : cases) {
        m_texts.clear();
        QString text = QString::fromLatin1(c.token) + QStringLiteral("\trest");
        EXPECT_EQ(TokenToDateText(text), QString::fromLatin1(c.expected)) << c.token;
        EXPECT_EQ(text, QStringLiteral("rest"));
        EXPECT_EQ(m_texts.size(), c.logged ? 1 : 0) << c.token;
    }
}

TEST_F(LoggedErrors, TokenToDateTimeText)
{
    const struct {
        const char *token;
        const char *expected;
        bool logged;
    } cases[] = {{"44000.75", "6/18/2020 6:00:00 PM", false},
                 {"", "", false},
                 {"0", "", false},
                 {"6/18/2020 6:00 PM", "6/18/2020 6:00 PM", false},
                 {"abc", "", true}};
    for (const auto &c : cases) {
        m_texts.clear();
        QString text = QString::fromLatin1(c.token);
        EXPECT_EQ(TokenToDateTimeText(text), QString::fromLatin1(c.expected)) << c.token;
        EXPECT_TRUE(text.isEmpty());
        EXPECT_EQ(m_texts.size(), c.logged ? 1 : 0) << c.token;
    }
}

// A record written on a French machine holds "44000,75"; one written elsewhere "44000.75".
TEST_F(LoggedErrors, SerialDatesReadWithEitherDecimalSeparator)
{
    CurrentFormatGuard french(
        TFormatSettings::FromLocale(QLocale(QLocale::French, QLocale::France)));
    for (const char *token : {"44000,75", "44000.75"}) {
        QString text = QString::fromLatin1(token);
        EXPECT_EQ(TokenToDateText(text), QStringLiteral("18/06/2020")) << token;
        text = QString::fromLatin1(token);
        EXPECT_EQ(TokenToDateTimeText(text), QStringLiteral("18/06/2020 18:00:00")) << token;
    }
    EXPECT_TRUE(m_texts.isEmpty());
}

TEST(ErrorLog, WithoutAHandlerNothingElseHappens)
{
    CurrentFormatGuard english(TFormatSettings::English());
    SetLogErrorHandler(nullptr);
    EXPECT_FALSE(IsValidDateTimeText(QStringLiteral("abc")));
    EXPECT_EQ(ErrorText, QStringLiteral("abc"));
}

}  // namespace
