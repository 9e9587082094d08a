#include <gtest/gtest.h>

#include "framework/core/FormatSettings.h"
#include "framework/devices/ScalePort.h"
#include "tests/devices/PseudoTerminal.h"
#include "tests/support/RecordingMessageBoxes.h"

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
                         [this](double weight) { weights.push_back(weight); });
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
        std::vector<QByteArray> blocks;
        std::vector<double> weights;
        size_t boxes;
    } cases[] = {
        {"one piece", {"  12.34 kg\r\n"}, {12.34}, 0},
        {"two pieces", {"  12", ".34 kg\r\n"}, {12.34}, 0},
        {"not a number, then a weight", {"  ab.cd kg\r\n", "  12.34 kg\r\n"}, {12.34}, 1},
    };
    for (const Case &c : cases) {
        scale.open(settingsOnLine());
        ASSERT_TRUE(scale.isOpen());
        scale.weigh();
        line.received(3);
        weights.clear();
        boxes.boxes.clear();
        for (const QByteArray &block : c.blocks) line.send(block);
        EXPECT_EQ(weights, c.weights) << c.name;
        ASSERT_EQ(boxes.boxes.size(), c.boxes) << c.name;
        if (c.boxes) {
            EXPECT_EQ(boxes.boxes[0].message, "'ab.cd' is not a valid floating point value");
        }
    }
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
