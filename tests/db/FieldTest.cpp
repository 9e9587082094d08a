#include "framework/core/FormatSettings.h"
#include "framework/db/DatabaseError.h"
#include "framework/db/Field.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include <limits>

namespace qv {
namespace {

using K = TFieldKind;

class FieldTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_saved = CurrentFormat();
        CurrentFormat() = TFormatSettings::English();
    }
    void TearDown() override { CurrentFormat() = m_saved; }

    static TField field(K kind, int units = 0)
    {
        return TField(TFieldDef{QStringLiteral("F"), QString(), kind, units, 0, {}, false});
    }

private:
    TFormatSettings m_saved;
};

TEST_F(FieldTest, TakesWhatItsKindCanHoldAndRefusesTheRest)
{
    const char *const refused = nullptr;
    const struct {
        K kind;
        int units;
        QVariant input;
        const char *text;  // refused: the value is not taken
    } cases[] = {
        {K::Int16, 0, "42", "42"},
        {K::Int16, 0, 2.5, "2"},
        {K::Int16, 0, 3.5, "4"},
        {K::Int16, 0, 40000, refused},
        {K::Byte, 0, -1, refused},
        {K::Byte, 0, 255, "255"},
        {K::Int8, 0, "x", refused},
        {K::Int32, 0, "1.5", refused},
        {K::Int32, 0, QVariant(), ""},
        {K::Double, 0, "2.5", "2.5"},
        {K::Double, 0, "2,5", refused},
        {K::Currency, 0, "0.0001", "0.0001"},
        {K::Currency, 0, 3, "3"},
        {K::Currency, 0, "1.23455", "1.2346"},
        {K::Currency, 0, 1e30, refused},
        {K::Boolean, 0, "TRUE", "True"},
        {K::Boolean, 0, 0, "False"},
        {K::Boolean, 0, "yes", refused},
        {K::ShortString, 5, "abcde", "abcde"},
        {K::ShortString, 5, "abcdef", refused},
        {K::ShortString, 2, QStringLiteral("𝄞𝄞"), "𝄞𝄞"},
        {K::ShortString, 5, 12.5, "12.5"},
        {K::Char, 1, "ab", refused},
        {K::DateTime, 0, "not a date", refused},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.kind) << " " << c.input.toString().toStdString());
        TField f = field(c.kind, c.units);
        if (c.text == refused) {
            EXPECT_THROW(f.setValue(c.input), EDatabaseError);
            EXPECT_TRUE(f.isNull());
        } else {
            f.setValue(c.input);
            EXPECT_EQ(f.asString(), QString::fromUtf8(c.text));
            EXPECT_EQ(f.isNull(), c.input.isNull());
        }
    }
}

TEST_F(FieldTest, ReadsItsValueAsOtherKinds)
{
    TField number = field(K::Int32);
    number.setAsInteger(-7);
    EXPECT_EQ(number.asFloat(), -7.0);
    EXPECT_EQ(number.asCurrency(), Currency::fromRaw(-70000));
    EXPECT_TRUE(number.asBoolean());

    TField text = field(K::ShortString, 10);
    text.setAsString("12");
    EXPECT_EQ(text.asInteger(), 12);
    text.setAsString("abc");
    EXPECT_THROW(text.asInteger(), EDatabaseError);

    TField real = field(K::Double);
    real.setAsFloat(2.5);
    EXPECT_EQ(real.asInteger(), 2);
    real.clear();
    EXPECT_EQ(real.asInteger(), 0);
    EXPECT_EQ(real.asString(), "");

    TField moment = field(K::DateTime);
    const QDateTime when(QDate(2024, 2, 29), QTime(13, 45, 30, 250));
    moment.setValue(when);
    EXPECT_EQ(moment.value().toDateTime(), when);
    EXPECT_EQ(moment.asDateTime(), QDateTimeToDateTime(when));
    moment.setAsDateTime(moment.asDateTime());
    EXPECT_EQ(moment.value().toDateTime(), when);
}

TEST_F(FieldTest, AmountsStayExactAndFollowTheNumberFormatAsText)
{
    TField amount = field(K::Currency);
    for (int64_t raw :
         {std::numeric_limits<int64_t>::max(), int64_t(1), int64_t(-123456789012345678)}) {
        amount.setAsCurrency(Currency::fromRaw(raw));
        EXPECT_EQ(amount.asCurrency().raw(), raw);
        const QString text = amount.asString();
        amount.clear();
        amount.setAsString(text);
        EXPECT_EQ(amount.asCurrency().raw(), raw) << qPrintable(text);
    }
    amount.setAsString("12.5");
    EXPECT_EQ(amount.value().toDouble(), 12.5) << "plain consumers read an amount as a number";
    CurrentFormat().DecimalSeparator = u',';
    EXPECT_EQ(amount.asString(), "12,5");
    amount.setAsString("0,0001");
    EXPECT_EQ(amount.asCurrency().raw(), 1);
    TField real = field(K::Double);
    real.setAsString("2,25");
    EXPECT_EQ(real.asFloat(), 2.25);
}

}  // namespace
}  // namespace qv
