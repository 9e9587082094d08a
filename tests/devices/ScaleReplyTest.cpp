#include <gtest/gtest.h>

#include "framework/core/FormatSettings.h"
#include "framework/devices/ScaleReply.h"

#include <vector>

using namespace qv;

TEST(ScaleReply, RepliesAreCollectedUntilCompleteAndCutOnce)
{
    struct Case {
        const char *name;
        int start;
        int length;
        std::vector<QByteArray> blocks;
        QStringList texts;
    } cases[] = {
        {"blanks, weight, unit", 1, 8, {"  12.34 kg\r\n"}, {"12.34"}},
        {"split in two", 1, 8, {"  12", ".34 kg\r\n"}, {"12.34"}},
        {"split into single bytes",
         1,
         8,
         {" ", " ", "1", "2", ".", "3", "4", " ", "k", "\r"},
         {"12.34"}},
        {"line end before the length", 1, 8, {"12.3\r\n"}, {"12.3"}},
        {"cut from position 3", 3, 5, {"ST12.34kg\r\n"}, {"12.34"}},
        {"a line end alone", 1, 8, {"\r\n", "\n"}, {}},
        {"two replies in one block", 1, 8, {"  12.34 kg\r\n  13.50 kg\r\n"}, {"12.34", "13.50"}},
        {"control characters trimmed", 1, 8, {"\x02 9.5\x03\r"}, {"9.5"}},
        {"not a number is still cut once", 1, 8, {"ERROR ERROR\r\n"}, {"ERROR ER"}},
        {"unfinished", 1, 8, {"  12"}, {}},
    };
    for (const Case &c : cases) {
        ScaleReply reply(c.start, c.length);
        QStringList texts;
        for (const QByteArray &block : c.blocks) texts << reply.append(block);
        EXPECT_EQ(texts, c.texts) << c.name;
    }
}

TEST(ScaleReply, AWeighCommandDropsAnUnfinishedReply)
{
    ScaleReply reply(1, 8);
    EXPECT_TRUE(reply.append("12").isEmpty());
    reply.clear();
    EXPECT_EQ(reply.append(" 7.25   "), QStringList{"7.25"});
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
