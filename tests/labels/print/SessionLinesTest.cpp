/*
 * Checks the lines TSessionLines adds for a format and an item at a given printer width. Fields go
 * in pairs (1 and 2, 3 and 4, …), and each pair is one line with an odd and an even column. A pair
 * is printed when either of its print flags is set and either of its fields holds text, and a dash
 * line ends the block. The printer width is a global setting, so each case sets it and the test
 * resets it at the end.
 */
#include <gtest/gtest.h>

#include "framework/core/SystemSettings.h"
#include "framework/report/VariantRecord.h"
#include "labels/SessionLines.h"

namespace qv::test {
namespace {

QString Blanks(int count)
{
    return QString(count, u' ');
}

TEST(SessionLinesTest, PairsTheFormatPrintsAndTheItemFillsThenADashLine)
{
    // The dash line is one character shorter than the printer width, so 40 gives 39.
    const QString dashes(39, u'-');
    // Each column is (width − 2) / 2 characters with one space between the two, so width 40 gives
    // 19 + 1 + 19 = 39. At width 8 this gives 3 + 1 + 3, and at width 1 it leaves only the space
    // and an empty dash line.
    const struct {
        const char *what;
        // At width 60 each column is 29 characters, but the line stops at 40. The right column
        // keeps only "abc" plus 7 blanks, and the dash line is 40 long.
        int width;
        QVariantMap format;
        QVariantMap item;
        QStringList expected;
    } cases[] = {
        {"two columns of 19",
         40,
         {{"PrintField2", true}},
         {{"Field1", "Dairy"}, {"Field2", "2.49"}},
         {"Dairy" + Blanks(15) + "2.49" + Blanks(15), dashes}},
        {"a sign the receipt's code page lacks takes its spelling's room",
         40,
         {{"PrintField2", true}},
         {{"Field1", QStringLiteral("3,50 \u20ac")}, {"Field2", "Apples"}},
         {"3,50 EUR" + Blanks(11) + " Apples" + Blanks(13), dashes}},
        {"values cut to the column",
         40,
         {{"PrintField1", true}},
         {{"Field1", "A very long product group"}, {"Field2", ""}},
         {"A very long product" + Blanks(20), dashes}},
        {"pair empty for the item",
         40,
         {{"PrintField1", true}, {"PrintField2", true}},
         {{"Field3", "x"}},
         {dashes}},
        {"pair filled but not printed",
         40,
         {{"PrintField1", true}},
         {{"Field3", "x"}, {"Field4", "y"}},
         {dashes}},
        {"every pair in order",
         8,
         {{"PrintField1", true},
          {"PrintField4", true},
          {"PrintField5", true},
          {"PrintField8", true}},
         {{"Field1", "a"}, {"Field4", "d"}, {"Field6", "f"}, {"Field7", "g"}},
         {"a" + Blanks(6), "    d  ", "    f  ", "g" + Blanks(6), "-------"}},
        {"no room for columns", 1, {{"PrintField1", true}}, {{"Field1", "a"}}, {" ", ""}},
        {"cut to the line's 40 characters",
         60,
         {{"PrintField1", true}},
         {{"Field1", "1234567890123456789012345678"}, {"Field2", "abc"}},
         {"1234567890123456789012345678  abc" + Blanks(7), QString(40, u'-')}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        AppSystemSettings.PrinterWidth = c.width;
        TSessionLines session;
        // A fresh session for each case, so lines from earlier cases do not build up in lines().
        session.AddSessionLines(TVariantRecord(c.format), TVariantRecord(c.item));
        EXPECT_EQ(session.lines(), c.expected);
    }
    // This runs after every case because EXPECT does not return early, and it restores the printer
    // width for later tests.
    AppSystemSettings = TAppSystemSettings();
}

}  // namespace
}  // namespace qv::test
