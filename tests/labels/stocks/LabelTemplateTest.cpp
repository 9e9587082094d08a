/*
 * Checks ApplyLabelTemplate, which fills the current record of a formats table from one label
 * stock and the chosen rows and include. Each entry of Cases names a stock by its text, which
 * Stock resolves against LabelStocks, and lists the columns it expects with typed values.
 * ExpectColumn picks the comparison from the type each value holds. The first test starts every
 * case from a fresh in-memory table whose new row carries the editor's defaults, then posts the
 * row to show it can be stored. The second test applies every stock in turn to one row and checks
 * only the sizes.
 */
#include "framework/db/MemTable.h"
#include "labels/LabelStocks.h"
#include "labels/LabelTables.h"
#include "labels/LabelTemplate.h"

#include <gtest/gtest.h>

#include <QVariant>

#include <cstring>
#include <vector>

namespace qv {

namespace {

using Rows = TTemplateRows;
using Include = TTemplateInclude;

// Looks a stock up by its exact name. A name not in the list throws invalid_argument, which fails
// the running test instead of comparing against a wrong stock.
const TLabelStock &Stock(const char *name)
{
    for (const TLabelStock &stock : LabelStocks()) {
        if (std::strcmp(stock.name, name) == 0)
            return stock;
    }
    throw std::invalid_argument(name);
}

// What a column holds afterwards: a text, a switch or a number (millimetres or a count).
struct Expected {
    const char *column;
    // A const char* here becomes a QString, a bool a Bool, an int an Int, and a double stays a
    // Double. Writing 8 or 8.0 in a case therefore decides how ExpectColumn compares that column.
    QVariant value;
};

struct TemplateCase {
    const char *stock;
    Rows rows;
    Include include;
    std::vector<Expected> expected;
};

// The columns the format editor gives a new format before the template fills it.
void SetNewFormatDefaults(TDataSet &format)
{
    // Fields 1 to 15 each get the same placement, width, alignment, size and font. These match the
    // values that FormatEditor's InsertedFormatHasTheNewFormatLayout test reads from a freshly
    // inserted format.
    for (int n = 1; n <= 15; ++n) {
        format.fieldByName(QStringLiteral("Field%1X").arg(n)).setAsFloat(0);
        format.fieldByName(QStringLiteral("Field%1Y").arg(n)).setAsFloat(0);
        format.fieldByName(QStringLiteral("Field%1W").arg(n)).setAsFloat(120);
        format.fieldByName(QStringLiteral("Field%1Align").arg(n)).setAsInteger(0);
        format.fieldByName(QStringLiteral("Field%1Size").arg(n)).setAsInteger(8);
        format.fieldByName(QStringLiteral("Field%1Font").arg(n)).setAsString("Arial");
    }
    // Barcode and image start at the origin with their default boxes. Cases without a barcode or
    // image expect to find these unchanged, for example BarcodeW 80 and ImageW 40.
    for (const auto &[column, value] : {std::pair{"BarcodeX", 0.0},
                                        {"BarcodeY", 0.0},
                                        {"BarcodeW", 80.0},
                                        {"BarcodeH", 40.0},
                                        {"ImageX", 0.0},
                                        {"ImageY", 0.0},
                                        {"ImageW", 40.0},
                                        {"ImageH", 40.0}})
        format.fieldByName(column).setAsFloat(value);
}

// Names are cut to ten characters and descriptions to forty. 5160=Address becomes Name 5160=Addre.
// The tabs stock's name is 29 characters; adding " Four Rows " (11) fills all 40, so "with
// Barcode" is dropped. For a roll, whose paper code is minus its width, the paper is that width by
// the label height: Bow Label's code -534 and height 127 give 53.4 by 12.7.
const std::vector<TemplateCase> &Cases()
{
    // Built once, on the first call. Sizes are the stock's tenths of a millimetre divided by ten.
    // For 5160=Address, label width 667 gives Width 66.7, left margin 48 gives MarginLeft 4.8 and
    // pitch 698 gives HorizontalPitch 69.8. Its paper code 1 is the 2159 by 2794 sheet, so the
    // paper is 215.9 by 279.4. The stock's 3 columns and 10 rows carry over as NoofColumns and
    // NoofRows.
    static const std::vector<TemplateCase> cases = {
        {"5160=Address",
         Rows::TwoRows,
         Include::None,
         {{"Name", "5160=Addre"},    {"Description", "5160=Address Two Rows"},
          {"PaperType", 1},          {"PaperWidth", 215.9},
          {"PaperHeight", 279.4},    {"Orientation", 0},
          {"MarginLeft", 4.8},       {"MarginTop", 12.7},
          {"Width", 66.7},           {"Height", 25.4},
          {"HorizontalPitch", 69.8}, {"VerticalPitch", 25.4},
          {"NoofColumns", 3},        {"NoofRows", 10},
          {"PrintField1", true},     {"PrintField2", true},
          {"PrintField3", true},     {"PrintField4", true},
          {"PrintField5", false},    {"PrintField8", false},
          {"Field1X", 0.0},          {"Field2Y", 0.0},
          {"Field4W", 120.0},        {"Field3Size", 8},
          {"PrintBarcode", false},   {"PrintImage", false}}},
        {"Bow Label",
         Rows::FourRows,
         Include::Barcode,
         {{"Name", "Bow Label"},
          {"Description", "Bow Label Four Rows with Barcode"},
          {"PaperType", -534},
          {"PaperWidth", 53.4},
          {"PaperHeight", 12.7},
          {"Width", 50.8},
          {"Height", 12.7},
          {"MarginLeft", 1.3},
          {"HorizontalPitch", 52.1},
          {"PrintField1", true},
          {"PrintField2", false},
          {"PrintField3", true},
          {"PrintField4", false},
          {"PrintField5", true},
          {"PrintField6", false},
          {"PrintField7", true},
          {"PrintField8", false},
          {"Field1X", 1.0},
          {"Field1Y", 1.5},
          {"Field3Y", 3.5},
          {"Field5Y", 5.5},
          {"Field7X", 1.0},
          {"Field7Y", 7.5},
          {"Field7W", 20.0},
          {"Field7Size", 7},
          {"Field2X", 34.0},
          {"Field8X", 34.0},
          {"Field8Y", 7.5},
          {"Field1", ""},
          {"PrintBarcode", true},
          {"BarcodeX", 34.0},
          {"BarcodeY", 1.0},
          {"BarcodeW", 21.0},
          {"BarcodeH", 10.0},
          {"BarcodeType", 0},
          {"PrintImage", false},
          {"ImageX", 34.0},
          {"ImageW", 10.0},
          {"PrintField9", false},
          {"Field9X", 0.0},
          {"Field9W", 120.0},
          {"Field9Size", 8}}},
        {"Tail Reg.",
         Rows::TwoRows,
         Include::Image,
         {{"PaperWidth", 85.7},
          {"PaperHeight", 10.0},
          {"PrintField1", true},
          {"PrintField2", false},
          {"PrintField3", true},
          {"PrintField4", false},
          {"PrintField5", false},
          {"Field1Y", 3.0},
          {"Field3Y", 6.5},
          {"Field5Y", 0.0},
          {"Field7Y", 0.0},
          {"Field1Size", 10},
          {"Field4X", 21.0},
          {"PrintImage", true},
          {"ImageX", 21.0},
          {"ImageY", 1.0},
          {"ImageW", 10.0},
          {"ImageH", 10.0},
          {"PrintBarcode", false},
          {"BarcodeX", 21.0},
          {"Description", "Tail Reg. Two Rows with Image"}}},
        {"Tail Reg.",
         Rows::ThreeRows,
         Include::None,
         {{"PrintField5", true},
          {"PrintField6", true},
          {"PrintField7", false},
          {"PrintField8", false},
          {"Field1Y", 1.5},
          {"Field4Y", 4.5},
          {"Field6Y", 7.5},
          {"Field6X", 21.0},
          {"Field6Size", 8},
          {"PrintBarcode", false},
          {"PrintImage", false}}},
        {"Env #10=Envelope",
         Rows::TwoRows,
         Include::None,
         {{"Orientation", 1},
          {"PaperType", 20},
          {"PaperWidth", 104.9},
          {"PaperHeight", 241.3},
          {"Width", 241.3},
          {"Height", 104.9}}},
        {"4010=Address",
         Rows::TwoRows,
         Include::None,
         {{"PaperType", -1079}, {"PaperWidth", 107.9}, {"PaperHeight", 23.8}, {"Orientation", 0}}},
        // Its paper code is minus the width of a roll that no paper type lists.
        {"EAL 04=Address",
         Rows::TwoRows,
         Include::None,
         {{"PaperType", -1139}, {"PaperWidth", 113.9}, {"PaperHeight", 36.5}}},
        // Without a ready layout the choice of a barcode only frees the right-hand fields.
        {"5160=Address",
         Rows::ThreeRows,
         Include::Barcode,
         {{"Description", "5160=Address Three Rows with Barcode"},
          {"PrintField1", true},
          {"PrintField2", false},
          {"PrintField4", false},
          {"PrintField5", true},
          {"PrintField6", false},
          {"PrintField7", false},
          {"PrintBarcode", false},
          {"BarcodeX", 0.0},
          {"BarcodeW", 80.0},
          {"Field1X", 0.0},
          {"Field1Size", 8}}},
        {"5165=Full Sheet",
         Rows::FourRows,
         Include::Image,
         {{"PrintField7", true}, {"PrintField8", false}, {"PrintImage", false}, {"ImageW", 40.0}}},
        // Texts longer than their columns are cut to them.
        {"Ready Index Spine 1 1/2\"=Tabs",
         Rows::FourRows,
         Include::Barcode,
         {{"Name", "Ready Inde"}, {"Description", "Ready Index Spine 1 1/2\"=Tabs Four Rows "}}},
    };
    // Bow Label with four rows and a barcode shows a ready layout. Odd fields print down the left
    // at X 1.0 and Y 1.5, 3.5, 5.5 and 7.5. Even fields are switched off at X 34.0, the barcode
    // takes 21 by 10 at X 34.0, and field 9 keeps the defaults. The envelope case turns to
    // orientation 1, and its label width equals the paper height, 241.3.
    return cases;
}

void ExpectColumn(const TDataSet &format, const Expected &expected)
{
    const TField &field = format.fieldByName(QLatin1String(expected.column));
    SCOPED_TRACE(expected.column);
    // Any type other than QString, Bool or Int, which here means a double, is compared within
    // 1e-9. That way a value such as 215.9, computed as 2159 / 10, still matches.
    switch (expected.value.typeId()) {
        case QMetaType::QString:
            EXPECT_EQ(field.asString(), expected.value.toString());
            break;
        case QMetaType::Bool:
            EXPECT_EQ(field.asBoolean(), expected.value.toBool());
            break;
        case QMetaType::Int:
            EXPECT_EQ(field.asInteger(), expected.value.toInt());
            break;
        default:
            EXPECT_NEAR(field.asFloat(), expected.value.toDouble(), 1e-9);
    }
}

}  // namespace

TEST(LabelTemplate, FillsTheNewFormatFromTheStockAndTheChoices)
{
    for (const TemplateCase &c : Cases()) {
        SCOPED_TRACE(testing::Message()
                     << c.stock << " rows " << int(c.rows) << " include " << int(c.include));
        // Each case gets its own table, so no value left by an earlier stock can make a later case
        // pass.
        TMemTable formats{FormatsTableDef()};
        formats.open();
        formats.insert();
        SetNewFormatDefaults(formats);
        ApplyLabelTemplate(formats, Stock(c.stock), c.rows, c.include);
        for (const Expected &expected : c.expected) ExpectColumn(formats, expected);
        // The filled format is one that can be stored as it is.
        formats.post();
        // A single record after post shows the inserted row was kept, neither dropped nor doubled.
        EXPECT_EQ(formats.recordCount(), 1);
    }
}

TEST(LabelTemplate, GivesEveryStockAPaperAndALabelOfSomeSize)
{
    // Unlike the first test, one row is reused for every stock and given no new-format defaults,
    // so only values each stock writes itself are checked.
    TMemTable formats{FormatsTableDef()};
    formats.open();
    formats.insert();
    for (const TLabelStock &stock : LabelStocks()) {
        SCOPED_TRACE(stock.name);
        ApplyLabelTemplate(formats, stock, Rows::FourRows, Include::Image);
        EXPECT_GT(formats.fieldByName("PaperWidth").asFloat(), 0);
        EXPECT_GT(formats.fieldByName("PaperHeight").asFloat(), 0);
        // Width is the stock's label width in tenths of a millimetre divided by ten; Bow Label's
        // 508 gives 50.8.
        EXPECT_DOUBLE_EQ(formats.fieldByName("Width").asFloat(), stock.labelWidth / 10.0);
    }
}

}  // namespace qv
