#include <gtest/gtest.h>

#include "framework/core/FormatSettings.h"
#include "framework/devices/ScaleReply.h"

#include <QStringList>

#include <optional>
#include <vector>

using namespace qv;

TEST(ScaleReply, FramesAreCutFromTheWholeReplyAndTheLastCompleteOneCounts)
{
    struct Case {
        const char *name;
        int start;
        int length;
        std::vector<QByteArray> blocks;
        // What the blocks complete, then what the quiet after them completes.
        QStringList texts;
        std::optional<QString> afterQuiet;
    } cases[] = {
        {"blanks, weight, unit", 1, 8, {"  12.34 kg\r\n"}, {"12.34"}, {}},
        {"split in two", 1, 8, {"  12", ".34 kg\r\n"}, {"12.34"}, {}},
        {"split into single bytes",
         1,
         8,
         {" ", " ", "1", "2", ".", "3", "4", " ", "k", "\r"},
         {"12.34"},
         {}},
        {"line end before the length", 1, 8, {"12.3\r\n"}, {"12.3"}, {}},
        {"cut from position 3", 3, 5, {"ST12.34kg\r\n"}, {"12.34"}, {}},
        {"a line end alone", 1, 8, {"\r\n", "\n"}, {}, {}},
        {"ETX ends a short frame", 1, 10, {"1.25\x03"}, {"1.25"}, {}},
        {"STX and ETX trimmed", 1, 10, {"\x02 1.234\x03"}, {"1.234"}, {}},
        {"STX and ETX inside the cut", 1, 8, {"\x02 1.234\x03"}, {"1.234"}, {}},
        {"split in three blocks", 1, 10, {"\x02 1", ".23", "4\x03"}, {"1.234"}, {}},
        {"two frames together: the last one", 1, 8, {"  12.34 kg\r\n  13.50 kg\r\n"},
         {"13.50"}, {}},
        {"two ETX frames together", 1, 10, {"\x02 1.234\x03\x02 1.240\x03"}, {"1.240"}, {}},
        {"a second frame unfinished", 1, 10, {"\x02 1.234\x03\x02 1.2"}, {"1.234"}, "1.2"},
        {"two lines, cut in the second", 8, 6, {"Gross\r\n 1.234 kg\r\n"}, {"1.234"}, {}},
        {"two lines in two blocks", 8, 6, {"Gross\r\n", " 1.234 kg\r\n"}, {"1.234"}, {}},
        {"not a number is still cut once", 1, 8, {"ERROR ERROR\r\n"}, {"ERROR ER"}, {}},
        {"no frame end: the quiet ends it", 1, 8, {"  12"}, {}, "12"},
        {"the first line alone", 8, 6, {"Gross\r\n"}, {}, ""},
        {"blanks and line ends alone are no reply", 8, 6, {" \r\n"}, {}, {}},
    };
    for (const Case &c : cases) {
        ScaleReply reply(c.start, c.length);
        QStringList texts;
        for (const QByteArray &block : c.blocks) {
            if (std::optional<QString> text = reply.append(block))
                texts << *text;
        }
        EXPECT_EQ(texts, c.texts) << c.name;
        EXPECT_EQ(reply.finish(), c.afterQuiet) << c.name;
        EXPECT_FALSE(reply.pending()) << c.name;
    }
}

TEST(ScaleReply, AWeighCommandDropsAnUnfinishedReply)
{
    ScaleReply reply(1, 8);
    EXPECT_FALSE(reply.append("12"));
    EXPECT_TRUE(reply.pending());
    reply.clear();
    EXPECT_FALSE(reply.pending());
    EXPECT_EQ(reply.append(" 7.25   "), "7.25");
}

TEST(ScaleReply, WeightsAreReadWithTheSystemSeparatorOrAPoint)
{
    struct Case {
        char systemSeparator;
        const char *text;
        bool number;
        double weight;
    } cases[] = {
        {'.', "12.34", true, 12.34}, {',', "12,34", true, 12.34}, {',', "12.34", true, 12.34},
        {'.', "12,34", false, 0},    {'.', "", false, 0},         {',', "kg", false, 0},
        {'.', "-0.5", true, -0.5},
    };
    TFormatSettings &format = CurrentFormat();
    const TFormatSettings saved = format;
    for (const Case &c : cases) {
        format.DecimalSeparator = QLatin1Char(c.systemSeparator);
        double weight = 0;
        EXPECT_EQ(ScaleWeightFromText(c.text, weight), c.number) << c.text;
        if (c.number) {
            EXPECT_DOUBLE_EQ(weight, c.weight) << c.text;
        }
    }
    format = saved;
}
