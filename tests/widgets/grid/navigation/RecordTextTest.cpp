/*
 * Checks turning a record into one line of text and back, duplicating a record, and copying values
 * between tables. The fixture holds one posted record with an auto-increment number, short
 * strings, an integer, a float, a currency, a date-time and a boolean. Its Notes field contains a
 * tab and line breaks. The line is tab-separated in field order and written in a fixed format; the
 * first test changes the global number format and must restore it for the others. TextToRecord
 * fills the current record from such a line.
 */
#include "framework/core/FormatSettings.h"
#include "framework/db/MemTable.h"
#include "framework/db/RecordCopy.h"
#include "framework/db/RecordText.h"

#include <gtest/gtest.h>
#include <QLocale>

#include <memory>

namespace qv::test {

namespace {

// The order of these eight fields is the order of the tokens in a record's text line.
TTableDef ItemsDef()
{
    TTableDef items{"Items", QString(), {}, {}};
    items.Fields = {{"LabelNo", QString(), TFieldKind::AutoInc, 0, 0, {}, false},
                    {"ItemCode", QString(), TFieldKind::ShortString, 20, 0, {}, false},
                    {"Count", QString(), TFieldKind::Int32, 10, 0, {}, false},
                    {"Width", QString(), TFieldKind::Double, 10, 2, {}, false},
                    {"Price", QString(), TFieldKind::Currency, 16, 2, {}, false},
                    {"Made", QString(), TFieldKind::DateTime, 0, 0, {}, false},
                    {"Active", QString(), TFieldKind::Boolean, 0, 0, {}, false},
                    {"Notes", QString(), TFieldKind::ShortString, 40, 0, {}, false}};
    return items;
}

class RecordText : public ::testing::Test {
protected:
    void SetUp() override
    {
        table = std::make_unique<TMemTable>(ItemsDef());
        table->open();
        table->append();
        table->fieldByName("ItemCode").setAsString("A-1");
        table->fieldByName("Count").setAsInteger(5);
        table->fieldByName("Width").setAsFloat(2.5);
        table->fieldByName("Price").setAsFloat(3);
        table->fieldByName("Made").setAsDateTime(EncodeDate(2023, 1, 1));
        table->fieldByName("Active").setAsBoolean(true);
        // Notes holds a tab and line breaks, the characters that would otherwise split the line or
        // its fields.
        table->fieldByName("Notes").setAsString("a\r\nb\tc\n");
        table->post();
    }

    std::unique_ptr<TMemTable> table;
};

// The text must not follow the user's number format: a French system reads back what it wrote.
TEST_F(RecordText, IsWrittenInTheEnglishFormatWhateverTheSystemsFormat)
{
    // CurrentFormat is global. It is saved here and restored after the loop, and because EXPECT_EQ
    // does not stop the test, the restore runs even when a check fails.
    const TFormatSettings saved = CurrentFormat();
    for (const char *locale : {"en_US", "fr_FR"}) {
        CurrentFormat() = TFormatSettings::FromLocale(QLocale(QString::fromLatin1(locale)));
        // Both locales must give the same line: a dot as the decimal separator, the currency with
        // two places and the boolean as True. The tab and line breaks in Notes come out as other
        // control characters, so a tab only ever separates fields.
        EXPECT_EQ(RecordToText(*table),
                  "1\tA-1\t5\t2.5\t3.00\t44927\tTrue\ta\x02\x01"
                  "b\x03"
                  "c\x01")
            << locale;
    }
    CurrentFormat() = saved;
}

TEST_F(RecordText, RoundTripsIntoANewRecord)
{
    const QString text = RecordToText(*table);
    // The line is read into a freshly appended record, which is then posted.
    table->append();
    TextToRecord(*table, text);
    table->post();
    EXPECT_EQ(table->fieldByName("LabelNo").asInteger(), 2) << "numbered by the database";
    EXPECT_EQ(table->fieldByName("ItemCode").asString(), "A-1");
    EXPECT_EQ(table->fieldByName("Count").asInteger(), 5);
    EXPECT_DOUBLE_EQ(table->fieldByName("Width").asFloat(), 2.5);
    EXPECT_DOUBLE_EQ(table->fieldByName("Price").asFloat(), 3);
    EXPECT_DOUBLE_EQ(table->fieldByName("Made").asDateTime(), EncodeDate(2023, 1, 1));
    EXPECT_TRUE(table->fieldByName("Active").asBoolean());
    EXPECT_EQ(table->fieldByName("Notes").asString(), "a\r\nb\tc\n");
    // mid(1) drops the one-digit LabelNo token, 1 in the text and 2 in the new record. The rest of
    // both lines must then match exactly, including the characters restored in Notes.
    EXPECT_EQ(text.mid(1), RecordToText(*table).mid(1));
}

TEST_F(RecordText, ReadsShortAndOddTokens)
{
    struct Case {
        const char *text;
        const char *field;
        QVariant expected;
    };
    // The tokens are LabelNo, ItemCode, Count, Width, Price, Made and Active, in that order. A
    // missing or unreadable number becomes 0 and replaces the stored value, so Width 2.5 reads
    // back as 0. A missing or zero date leaves Made null.
    const Case cases[] = {
        {"\tX\t7", "Width", 0.0},  // missing token
        {"\tX\t7", "Active", false},
        {"\tX\t7", "Made", QVariant()},
        {"\tX\tseven\tabc", "Count", 0},  // not a number
        {"\tX\tseven\tabc", "Width", 0.0},
        {"\tX\t1\t1\t1\t1\ttrue", "Active", false},  // case counts
        {"\tX\t1\t1\t1\t0", "Made", QVariant()},     // no date
        {"\tX\t1\t1,5", "Width", 0.0},               // a comma is no decimal separator
    };
    // cancel discards what each case wrote, so the next case starts from the stored record again.
    for (const Case &c : cases) {
        table->first();
        TextToRecord(*table, QString::fromLatin1(c.text));
        const TField &field = table->fieldByName(QString::fromLatin1(c.field));
        // A null expected value means the field must be null; other values are compared as text.
        if (c.expected.isNull())
            EXPECT_TRUE(field.isNull()) << c.text << " " << c.field;
        else
            EXPECT_EQ(field.value().toString(), c.expected.toString()) << c.text << " " << c.field;
        table->cancel();
    }
}

TEST_F(RecordText, DuplicateRecordCopiesAllButTheClearedFields)
{
    // The tab-separated list names the fields to clear in the copy: LabelNo becomes null and
    // ItemCode empty. Everything else is carried into a new record in Insert state.
    DuplicateRecord(*table, "LabelNo\tItemCode");
    ASSERT_EQ(table->state(), TDataSetState::Insert);
    EXPECT_TRUE(table->fieldByName("LabelNo").isNull());
    EXPECT_EQ(table->fieldByName("ItemCode").asString(), "");
    EXPECT_EQ(table->fieldByName("Count").asInteger(), 5);
    EXPECT_EQ(table->fieldByName("Notes").asString(), "a\r\nb\tc\n");
    EXPECT_DOUBLE_EQ(table->fieldByName("Made").asDateTime(), EncodeDate(2023, 1, 1));
    table->post();
    EXPECT_EQ(table->recordCount(), 2);
}

TEST_F(RecordText, CopyRecordValuesSkipsNamedFieldsAndBadValuesBecomeNull)
{
    TTableDef otherDef{"Other", QString(), {}, {}};
    otherDef.Fields = {{"ItemCode", QString(), TFieldKind::ShortString, 20, 0, {}, false},
                       {"Count", QString(), TFieldKind::ShortString, 10, 0, {}, false},
                       {"Notes", QString(), TFieldKind::Int32, 10, 0, {}, false},
                       {"Made", QString(), TFieldKind::DateTime, 0, 0, {}, false}};
    TMemTable other(otherDef);
    other.open();
    // Fields are matched by name. ItemCode is skipped because the tab-delimited list names it.
    // Count turns from a number into the text "5", and Notes' text cannot become an Int32, so that
    // field is null. Fields that Other lacks are left out.
    CopyRecordValues(*table, other, true, true, "\tItemCode\t");
    EXPECT_TRUE(other.fieldByName("ItemCode").isNull());
    EXPECT_EQ(other.fieldByName("Count").asString(), "5");
    EXPECT_TRUE(other.fieldByName("Notes").isNull()) << "text into a number";
    EXPECT_DOUBLE_EQ(other.fieldByName("Made").asDateTime(), EncodeDate(2023, 1, 1));
}

}  // namespace

}  // namespace qv::test
