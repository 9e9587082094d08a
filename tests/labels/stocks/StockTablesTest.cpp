/*
 * Checks the two built-in tables the label code reads: PaperTypes, the sheets, rolls and fanfolds
 * a format can be printed on, and LabelStocks, the ready label stocks. Sampled rows are compared
 * member by member at fixed positions. Every row is also checked against the rules the template
 * code relies on: name lengths, positive sizes, a category derived from the name, and roll codes
 * that match their widths. SameStock and PrintTo let EXPECT_PRED2 compare whole stocks and print
 * them readably on failure.
 */
#include "labels/LabelStocks.h"
#include "labels/PaperTypes.h"

#include <gtest/gtest.h>

#include <QSet>
#include <QString>

#include <cstring>

namespace qv {

namespace {

// Names and categories are compared as text with strcmp, because equal texts stored apart would
// have different pointers. Every numeric member is compared by value.
bool SameStock(const TLabelStock &a, const TLabelStock &b)
{
    return std::strcmp(a.name, b.name) == 0 && std::strcmp(a.category, b.category) == 0 &&
           a.paperCode == b.paperCode && a.labelWidth == b.labelWidth &&
           a.labelHeight == b.labelHeight && a.leftMargin == b.leftMargin &&
           a.topMargin == b.topMargin && a.horizontalPitch == b.horizontalPitch &&
           a.verticalPitch == b.verticalPitch && a.columns == b.columns && a.rows == b.rows;
}

}  // namespace

// How a failed comparison shows a stock.
void PrintTo(const TLabelStock &s, std::ostream *out)
{
    *out << s.name << " | " << s.category << " | " << s.paperCode << " " << s.labelWidth << " "
         << s.labelHeight << " " << s.leftMargin << " " << s.topMargin << " " << s.horizontalPitch
         << " " << s.verticalPitch << " " << s.columns << " " << s.rows;
}

TEST(PaperTypes, HoldTheFiftyPapersInListOrderWithTheirSizesAsGiven)
{
    const auto papers = PaperTypes();
    // The count is asserted first so the indexed reads below stay in range.
    ASSERT_EQ(papers.size(), 50u);
    struct Row {
        size_t row;
        const char *name;
        int code, width, height;
    };
    // Sizes are in tenths of a millimetre: the letter sheet is 2159 by 2794, which the template
    // test turns into 215.9 by 279.4. Row 0 is the entry with an empty name, code 255 and no size.
    const Row rows[] = {
        {0, "", 255, 0, 0},
        {1, "Letter 8 1/2 x 11 in", 1, 2159, 2794},
        {2, "A4 210 x 297 mm", 9, 2101, 2969},
        {4, "Mini 4 1/4 x 5 in", 257, 1079, 1270},
        {8, "Envelope #10 - 4 1/8 x 9 1/2 in", 20, 1049, 2413},
        {18, "Envelope B4 -  250 x 353 mm", 33, 2499, 3530},
        {23, "2.1\" roll", -534, 534, -1},
        {26, "4 1/4\" roll", -1079, 1079, -1},
        {28, "4 1/4\" fanfold", -1079, 1079, 0},
        {49, "239 mm fanfold", -2390, 2390, 0},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.row);
        EXPECT_STREQ(papers[r.row].name, r.name);
        EXPECT_EQ(papers[r.row].paperCode, r.code);
        EXPECT_EQ(papers[r.row].width, r.width);
        EXPECT_EQ(papers[r.row].height, r.height);
    }
    for (const TPaperType &paper : papers) {
        SCOPED_TRACE(paper.name);
        // The limit counts bytes, not characters.
        EXPECT_LE(std::strlen(paper.name), 43u);
        // Every roll and fanfold is coded by its width.
        if (paper.paperCode < 0) {
            EXPECT_EQ(paper.paperCode, -paper.width);
            // A roll has height -1 and a fanfold has height 0, as rows 23 and 28 show, so neither
            // gives a paper height.
            EXPECT_LE(paper.height, 0);
        }
    }
}

TEST(LabelStocks, HoldTheFourHundredAndThreeStocksInTheirOrderWithTheGivenRows)
{
    const auto stocks = LabelStocks();
    // Asserted first so that the indexed reads below stay in range.
    ASSERT_EQ(stocks.size(), 403u);
    // Each row gives name, category, paper code, label width and height, left and top margin,
    // horizontal and vertical pitch, columns and rows, in tenths of a millimetre where they are
    // sizes. Bow Label's 508, 127, 13 and 521 become the template's 50.8, 12.7, 1.3 and 52.1.
    const std::pair<size_t, TLabelStock> given[] = {
        {0, {"Bow Label", "Roll Label", -534, 508, 127, 13, 0, 521, 127, 1, 1}},
        {1, {"Tail Reg.", "Roll Label", -857, 559, 100, 42, 0, 559, 127, 1, 1}},
        {2, {"Tail Thin", "Roll Label", -952, 450, 111, 21, 0, 471, 111, 1, 1}},
        {3, {"2160 Mini=Address", "Address", 257, 667, 254, 206, 127, 667, 254, 1, 4}},
        {16, {"5160=Address", "Address", 1, 667, 254, 48, 127, 698, 254, 3, 10}},
        {21, {"5165=Full Sheet", "Full Sheet", 1, 2159, 2794, 0, 0, 2159, 2794, 1, 1}},
        {165, {"L7159=Address", "Address", 9, 640, 339, 63, 137, 667, 339, 3, 8}},
        {253, {"L30063=Address", "Address", 11, 991, 381, 555, 238, 991, 635, 1, 2}},
        {324, {"4010=Address", "Address", -1079, 889, 238, 95, 0, 889, 254, 1, 1}},
        {327, {"4143=Address", "Address", -2413, 1016, 238, 178, 0, 1041, 254, 2, 12}},
        {364, {"EAL 04=Address", "Address", -1139, 889, 365, 125, 0, 906, 395, 1, 1}},
        {387, {"Env #9=Envelope", "Envelope", 19, 2255, 986, 0, 0, 2255, 986, 1, 1}},
        {402, {"Env Monarch=Envelope", "Envelope", 37, 1905, 986, 0, 0, 1905, 986, 1, 1}},
    };
    for (const auto &[row, stock] : given)
        EXPECT_PRED2(SameStock, stocks[row], stock) << "row " << row;

    // Names that the file quotes or that carry quotes and apostrophes come through whole.
    EXPECT_STREQ(stocks[149].name, "Ready Index Spine 1 1/2\"=Tabs");
    EXPECT_STREQ(stocks[100].name, "6460=Remove'Em");
    EXPECT_STREQ(stocks[181].name, "L7410-5M=IndexMaker Contents");
    EXPECT_STREQ(stocks[182].name, "L7410-5M=IndexMaker Labels");
}

TEST(LabelStocks, NameTheirCategoryAfterTheFirstEqualsSignAndFitTheirColumns)
{
    QSet<QString> categories;
    const auto stocks = LabelStocks();
    for (size_t row = 0; row < stocks.size(); ++row) {
        const TLabelStock &stock = stocks[row];
        SCOPED_TRACE(stock.name);
        const QString name = QString::fromUtf8(stock.name);
        EXPECT_EQ(QString::fromUtf8(stock.category),
                  row <= 2 ? QStringLiteral("Roll Label") : name.section(u'=', 1, -1));
        // The name limit counts UTF-16 units, while the category limit below counts bytes.
        EXPECT_LE(name.size(), 40);
        EXPECT_LE(std::strlen(stock.category), 42u);
        EXPECT_GT(stock.labelWidth, 0);
        EXPECT_GT(stock.labelHeight, 0);
        EXPECT_GT(stock.columns, 0);
        EXPECT_GT(stock.rows, 0);
        categories.insert(QString::fromUtf8(stock.category));
    }
    // Thirty-four distinct categories in all, Roll Label included.
    EXPECT_EQ(categories.size(), 34);
}

TEST(LabelStocks, ArePrintedOnAPaperTypeExceptTheRollOfEal04)
{
    QSet<int> codes;
    for (const TPaperType &paper : PaperTypes()) codes.insert(paper.paperCode);
    QStringList unknown;
    for (const TLabelStock &stock : LabelStocks()) {
        // EAL 04=Address is the only stock whose paper code, -1139, matches no paper type. The
        // template test shows its paper is still sized from that code, as 113.9.
        if (!codes.contains(stock.paperCode))
            unknown << QString::fromUtf8(stock.name);
    }
    EXPECT_EQ(unknown, QStringList{QStringLiteral("EAL 04=Address")});
}

}  // namespace qv
