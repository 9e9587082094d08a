#include <gtest/gtest.h>

#include "framework/core/FormatSettings.h"
#include "framework/devices/DeviceText.h"
#include "framework/devices/ScaleReply.h"

#include <QStringList>

#include <optional>
#include <vector>

using namespace qv;

TEST(ScaleReply, AReplyGivesItsWeightFrameAndTheFramesThatRepeatIt)
{
    struct Case {
        const char *name;
        int start;
        int length;
        std::vector<QByteArray> blocks;
        // The readings the blocks complete, then the reply as received when the quiet finds it
        // cut short.
        QStringList texts;
        std::optional<QString> cutShort;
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
        {"the weight line repeated",
         1,
         8,
         {"  12.34 kg\r\n  13.50 kg\r\n"},
         {"12.34", "13.50"},
         {}},
        {"a short weight line repeated", 1, 10, {"1.25\r1.30\r"}, {"1.25", "1.30"}, {}},
        {"two ETX frames together",
         1,
         10,
         {"\x02 1.234\x03\x02 1.240\x03"},
         {"1.234", "1.240"},
         {}},
        {"status bytes after the weight", 1, 7, {"\n  3.456kg\r\n 0\r\x03"}, {"3.456"}, {}},
        {"status bytes in a block of their own",
         1,
         7,
         {"\n  3.456kg\r\n", " 0\r", "\x03"},
         {"3.456"},
         {}},
        {"a shorter line after a short weight", 1, 10, {"1.25\r0\r"}, {"1.25"}, {}},
        {"a reply after the status bytes",
         1,
         7,
         {"\n  3.456kg\r\n 0\r\x03\n 12\r\n 0\r\x03"},
         {"3.456", "12"},
         {}},
        {"a second frame unfinished", 1, 10, {"\x02 1.234\x03\x02 1.2"}, {"1.234"}, "\x02 1.2"},
        {"two lines, cut in the second", 8, 6, {"Gross\r\n 1.234 kg\r\n"}, {"1.234"}, {}},
        {"two lines in two blocks", 8, 6, {"Gross\r\n", " 1.234 kg\r\n"}, {"1.234"}, {}},
        {"not a number is still cut once", 1, 8, {"ERROR ERROR\r\n"}, {"ERROR ER"}, {}},
        {"no frame end: cut short", 1, 8, {"  12"}, {}, "  12"},
        {"a pause inside the frame", 1, 7, {"  4.5", "67kg\r\n"}, {"4.567"}, {}},
        {"the first line alone", 8, 6, {"Gross\r\n"}, {}, "Gross\r\n"},
        {"blanks and line ends alone are no reply", 8, 6, {" \r\n"}, {}, {}},
    };
    for (const Case &c : cases) {
        ScaleReply reply(c.start, c.length);
        QStringList texts;
        for (const QByteArray &block : c.blocks) {
            for (const ScaleReading &reading : reply.append(block)) texts << reading.text;
        }
        EXPECT_EQ(texts, c.texts) << c.name;
        EXPECT_EQ(reply.finish(), c.cutShort) << c.name;
        EXPECT_FALSE(reply.pending()) << c.name;
    }
}

TEST(ScaleReply, TheRestOfAReplyCutShortIsNoReading)
{
    ScaleReply reply(1, 7);
    EXPECT_TRUE(reply.append("  4.5").empty());
    EXPECT_EQ(reply.finish(), "  4.5");
    // The scale goes on after the quiet: "67" is not a weight of 67.
    EXPECT_TRUE(reply.append("67\r\n").empty());
    const std::vector<ScaleReading> next = reply.append("  1.250kg\r\n");
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(next[0].text, "1.250");

    EXPECT_TRUE(reply.append("  4.5").empty());
    EXPECT_TRUE(reply.finish());
    reply.clear();
    EXPECT_EQ(reply.append("  4.567kg\r\n").size(), 1u);
}

TEST(ScaleReply, AWeighCommandDropsAnUnfinishedReply)
{
    ScaleReply reply(1, 8);
    EXPECT_TRUE(reply.append("12").empty());
    EXPECT_TRUE(reply.pending());
    reply.clear();
    EXPECT_FALSE(reply.pending());
    EXPECT_EQ(reply.received(), "");
    const std::vector<ScaleReading> readings = reply.append(" 7.25   ");
    ASSERT_EQ(readings.size(), 1u);
    EXPECT_EQ(readings[0].text, "7.25");
    EXPECT_EQ(reply.received(), " 7.25   ");
}

TEST(ScaleReply, OverloadAndUnstableReadingsAreNamedWhereTheReplyMarksThem)
{
    struct Case {
        const char *frame;
        int start;
        ScaleCondition condition;
    } cases[] = {
        {"  ^^^^^^", 1, ScaleCondition::Overload},
        {"OL,GS,+ 99.999kg", 7, ScaleCondition::Overload},
        {"US,GS,+  1.234kg", 7, ScaleCondition::Unstable},
        {"ST,GS,+  1.234kg", 7, ScaleCondition::Weighed},
        {"USED 1.234", 6, ScaleCondition::Weighed},
        {"- 0.120kg", 1, ScaleCondition::Weighed},
    };
    for (const Case &c : cases) {
        ScaleReply reply(c.start, 10);
        const std::vector<ScaleReading> readings = reply.append(QByteArray(c.frame) + "\r\n");
        ASSERT_EQ(readings.size(), 1u) << c.frame;
        EXPECT_EQ(MarkedCondition(readings[0]), c.condition) << c.frame;
    }
}

TEST(ShowControlCharacters, NamesThemAsDeviceManualsDo)
{
    EXPECT_EQ(ShowControlCharacters(QString::fromLatin1("\x02 1.2kg\x03\r\n\x1b\x7f")),
              "<STX> 1.2kg<ETX><CR><LF><1B><7F>");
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
