#include <gtest/gtest.h>

#include "framework/core/FormatSettings.h"
#include "framework/devices/ScalePort.h"
#include "tests/devices/PseudoTerminal.h"
#include "tests/support/ModalRecordingBoxes.h"
#include "tests/support/RecordingMessageBoxes.h"

#include <utility>
#include <vector>

using namespace qv;

namespace {

// A scale port on a pseudo-terminal, with the weights it reports and the boxes it shows.
class ScalePortTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(line.ready());
        QObject::connect(&scale, &ScalePort::weightReceived,
                         [this](double weight, bool) { weights.push_back(weight); });
    }

    ScaleSettings settingsOnLine() const
    {
        ScaleSettings settings;
        settings.PortName = line.devicePath();
        settings.DataStart = 1;
        settings.DataLength = 8;
        settings.Command = QStringLiteral("W");
        return settings;
    }

    // Scales send points whatever the system's separator.
    EnglishFormatScope pointDecimals;
    test::PseudoTerminal line;
    test::RecordingMessageBoxes boxes;
    ScalePort scale;
    std::vector<double> weights;
};

}  // namespace

TEST_F(ScalePortTest, WeighSendsTheCommandAndBothTerminators)
{
    struct Case {
        int terminator1;
        int terminator2;
        QByteArray bytes;
    } cases[] = {
        {13, 10, QByteArray("W\r\n")},
        {13, 0, QByteArray("W\r\0", 3)},
        {0x10D, 0, QByteArray("W\r\0", 3)},
    };
    for (const Case &c : cases) {
        ScaleSettings settings = settingsOnLine();
        settings.Terminator1 = c.terminator1;
        settings.Terminator2 = c.terminator2;
        scale.open(settings);
        ASSERT_TRUE(scale.isOpen());
        scale.weigh();
        EXPECT_EQ(line.received(c.bytes.size()), c.bytes) << c.terminator1 << "/" << c.terminator2;
    }
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(ScalePortTest, EachReplyGivesOneWeightOrOneMessage)
{
    struct Case {
        const char *name;
        int start;
        int length;
        // Sent one after the other, each well within the quiet that ends a reply.
        std::vector<QByteArray> blocks;
        std::vector<double> weights;
        // The headings of the boxes, each with a part of its message.
        std::vector<std::pair<const char *, const char *>> boxes;
    } cases[] = {
        {"one piece", 1, 8, {"  12.34 kg\r\n"}, {12.34}, {}},
        {"two pieces", 1, 8, {"  12", ".34 kg\r\n"}, {12.34}, {}},
        {"not a number, then a weight",
         1,
         8,
         {"  ab.cd kg\r\n", "  12.34 kg\r\n"},
         {12.34},
         {{"The scale's reply is not a weight.", "'ab.cd' is not a valid floating point value"}}},
        {"ETX after a short frame", 1, 10, {"1.25\x03"}, {1.25}, {}},
        {"STX and ETX around the weight", 1, 10, {"\x02 1.234\x03"}, {1.234}, {}},
        {"no frame end at all",
         1,
         10,
         {"1.25"},
         {},
         {{"The scale's reply is incomplete.", "The scale sent \"1.25\""}}},
        {"split in three blocks", 1, 10, {"\x02 1", ".23", "4\x03"}, {1.234}, {}},
        {"two frames back to back", 1, 10, {"\x02 1.234\x03\x02 1.240\x03"}, {1.240}, {}},
        {"two lines, weight in the second", 8, 6, {"Gross\r\n 1.234 kg\r\n"}, {1.234}, {}},
        {"status bytes after the weight", 1, 7, {"\n  3.456kg\r\n 0\r\x03"}, {3.456}, {}},
        {"unstable",
         7,
         10,
         {"US,GS,+  1.234kg\r\n"},
         {},
         {{"The scale's reply is not a weight.", "not steady"}}},
    };
    for (const Case &c : cases) {
        ScaleSettings settings = settingsOnLine();
        settings.DataStart = c.start;
        settings.DataLength = c.length;
        scale.open(settings);
        ASSERT_TRUE(scale.isOpen());
        scale.weigh();
        line.received(3);
        weights.clear();
        boxes.boxes.clear();
        for (const QByteArray &block : c.blocks) line.send(block, 50);
        static_cast<void>(QTest::qWaitFor([&] { return !weights.empty() || !boxes.boxes.empty(); },
                                          2 * ScaleReplyQuietMilliseconds));
        EXPECT_EQ(weights, c.weights) << c.name;
        EXPECT_FALSE(scale.awaiting()) << c.name;
        ASSERT_EQ(boxes.boxes.size(), c.boxes.size()) << c.name;
        for (size_t i = 0; i < c.boxes.size(); ++i) {
            EXPECT_EQ(boxes.boxes[i].heading, c.boxes[i].first) << c.name;
            EXPECT_TRUE(boxes.boxes[i].message.contains(QString::fromUtf8(c.boxes[i].second)))
                << c.name;
        }
    }
}

TEST_F(ScalePortTest, AReplyThatNeverCompletesIsToldOnceAndForgotten)
{
    ScaleSettings settings = settingsOnLine();
    settings.DataStart = 8;
    settings.DataLength = 6;
    scale.open(settings);
    scale.weigh();
    line.received(3);

    // The first line of a two-line reply, and the second never comes.
    line.send("Gross\r\n");
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !boxes.boxes.empty(); }, 2 * ScaleReplyQuietMilliseconds));
    EXPECT_TRUE(weights.empty());
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].heading, "The scale's reply is incomplete.");
    EXPECT_TRUE(boxes.boxes[0].message.contains("\"Gross<CR><LF>\""));
    EXPECT_FALSE(scale.awaiting());

    // Nothing of it is left to spoil the next reply.
    scale.weigh();
    line.received(3);
    line.send("Gross\r\n 2.500 kg\r\n");
    EXPECT_EQ(weights, std::vector<double>{2.5});
    EXPECT_EQ(boxes.boxes.size(), 1u);
}

TEST_F(ScalePortTest, LinesTheScaleSendsByItselfAreTakenWhenTheyAreWeights)
{
    scale.open(settingsOnLine());
    ASSERT_TRUE(scale.isOpen());
    std::vector<bool> asked;
    QObject::connect(&scale, &ScalePort::weightReceived,
                     [&](double, bool reply) { asked.push_back(reply); });

    // The scale's own print key, then noise on the line.
    line.send("  12.50 kg\r\n");
    line.send("ERR 07\r\n");
    line.send("\x7f\x7f\x7f");
    QTest::qWait(ScaleReplyQuietMilliseconds + 200);
    EXPECT_EQ(weights, std::vector<double>{12.5});
    EXPECT_TRUE(boxes.boxes.empty());

    // The reply to a weigh command is told when it is no weight; what follows it unasked is not.
    scale.weigh();
    line.received(3);
    line.send("ERR 07\r\n");
    line.send("ERR 07\r\n");
    line.send("  13.25 kg\r\n");
    EXPECT_EQ(weights, (std::vector<double>{12.5, 13.25}));
    EXPECT_EQ(asked, (std::vector<bool>{false, false}));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].heading, "The scale's reply is not a weight.");
}

TEST(ScalePortBoxes, NoBoxAboutTheScaleOpensOverAnother)
{
    EnglishFormatScope pointDecimals;
    test::PseudoTerminal line;
    ASSERT_TRUE(line.ready());
    test::ModalRecordingBoxes boxes;
    ScalePort scale;
    ScaleSettings settings;
    settings.PortName = line.devicePath();
    settings.Command = QStringLiteral("W");
    scale.open(settings);
    scale.weigh();
    line.received(3);

    // The scale goes while the user reads about its reply.
    boxes.whileOpen = [&] {
        boxes.whileOpen = nullptr;
        line.unplug();
        QTest::qWait(100);
    };
    line.send("ERR 07\r\n");
    QTest::qWait(100);
    EXPECT_EQ(boxes.deepest, 1);
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[0].heading, "The scale's reply is not a weight.");
    EXPECT_EQ(boxes.boxes[1].heading, "The scale was disconnected.");
}

TEST_F(ScalePortTest, APortThatCannotOpenIsExplained)
{
    ScaleSettings oneAndAHalf = settingsOnLine();
    oneAndAHalf.Line.StopBits = 1;
    scale.open(oneAndAHalf);
    EXPECT_FALSE(scale.isOpen());
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].message, "One and a half stop bits are not supported on this system.");

    // A scale that is not connected is only mentioned when the user weighs.
    ScaleSettings missing;
    missing.ComPort = 3;
    missing.PortName = QStringLiteral("/dev/no-such-scale");
    scale.open(missing);
    EXPECT_EQ(boxes.boxes.size(), 1u);
    scale.weigh();
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[1].heading, "The scale port /dev/no-such-scale cannot be used.");
    EXPECT_FALSE(boxes.boxes[1].message.isEmpty());
}

TEST_F(ScalePortTest, AnUnpluggedScaleIsToldOnceAndReopenedByTheNextWeigh)
{
    for (const bool hangUp : {true, false}) {
        test::PseudoTerminal gone;
        test::DeviceLink plug(gone);
        ScaleSettings settings = settingsOnLine();
        settings.PortName = plug.path();
        scale.open(settings);
        ASSERT_TRUE(scale.isOpen());
        scale.weigh();
        gone.received(3);
        boxes.boxes.clear();
        weights.clear();

        if (hangUp)
            ASSERT_TRUE(gone.hangUp());
        else
            gone.unplug();
        const qint64 busy = test::BusyMillisecondsWhileWaiting(600);
        EXPECT_LT(busy, 150) << hangUp;
        EXPECT_FALSE(scale.isOpen()) << hangUp;
        ASSERT_EQ(boxes.boxes.size(), 1u) << hangUp;
        EXPECT_EQ(boxes.boxes[0].heading, "The scale was disconnected.");

        // Plugged in again.
        test::PseudoTerminal again;
        plug.pointTo(again);
        scale.weigh();
        EXPECT_TRUE(scale.isOpen()) << hangUp;
        EXPECT_EQ(again.received(3), QByteArray("W\r\0", 3)) << hangUp;
        again.send(" 1.5\r");
        EXPECT_EQ(weights, std::vector<double>{1.5}) << hangUp;
        EXPECT_EQ(boxes.boxes.size(), 1u) << hangUp;
    }
}
