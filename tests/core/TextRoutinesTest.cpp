#include <gtest/gtest.h>

#include <climits>

#include "framework/core/TextRoutines.h"

using namespace qv;

namespace {

struct PadCase {
    QString text;
    int length;
    QString left;
    QString right;
};

TEST(TextRoutines, PadCutsLongTextsAndPadsShortOnes)
{
    const PadCase cases[] = {
        {"ABCDEF", 3, "ABC", "ABC"}, {"AB", 4, "..AB", "AB.."}, {"AB", 2, "AB", "AB"},
        {"", 2, "..", ".."},         {"AB", 0, "", ""},         {"AB", -1, "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " to " + std::to_string(c.length));
        EXPECT_EQ(PadLeft(c.text, c.length, '.'), c.left);
        EXPECT_EQ(PadRight(c.text, c.length, '.'), c.right);
    }
}

TEST(TextRoutines, CenterPadsInFrontOnly)
{
    const struct {
        QString text;
        int width;
        QString expected;
    } cases[] = {
        {"AB", 7, "  AB"},       {"AB", 6, "  AB"}, {"AB", 3, "AB"},
        {"ABCDEF", 3, "ABCDEF"}, {"", 4, "  "},     {"AB", 0, "AB"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " in " + std::to_string(c.width));
        EXPECT_EQ(CenterText(c.text, c.width), c.expected);
    }
    EXPECT_EQ(CenterTextWith("AB", '*', 8), "***AB");
}

TEST(TextRoutines, LastSpacePos)
{
    const struct {
        QString text;
        int position;
        int expected;
    } cases[] = {
        {"AB CD EF", 7, 6}, {"AB CD EF", 6, 6}, {"AB CD EF", 5, 3}, {"ABCDEF", 3, 0}, {"AB", 5, 5},
        {"AB", 2, 2},       {" AB", 1, 1},      {"AB CD", 0, 0},    {"", 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " at " + std::to_string(c.position));
        EXPECT_EQ(LastSpacePos(c.text, c.position), c.expected);
    }
}

TEST(TextRoutines, AddBackslashAppendsOneSeparator)
{
    EXPECT_EQ(AddBackslash("/tmp/data"), "/tmp/data/");
    EXPECT_EQ(AddBackslash("/tmp/data/"), "/tmp/data/");
    EXPECT_EQ(AddBackslash(""), "");
}

TEST(TextRoutines, ShiftPasswordTextWrapsAndRoundTrips)
{
    const QString password = QString("aZ9") + QChar(0xFFC0) + QChar(0x0041) + QChar(0);
    const QString stored = ShiftPasswordText(password, true);
    ASSERT_EQ(stored.size(), password.size());
    EXPECT_EQ(stored.at(0).unicode(), u'a' + 128);
    EXPECT_EQ(stored.at(3).unicode(), 0x0040);  // 0xFFC0 + 128 wraps past 65535
    EXPECT_EQ(stored.at(5).unicode(), 128);
    EXPECT_EQ(ShiftPasswordText(stored, false), password);
    EXPECT_EQ(ShiftPasswordText(QString(QChar(0x0010)), false), QString(QChar(0xFF90)));
}

TEST(TextRoutines, BinaryText)
{
    const struct {
        int value;
        QString expected;
    } cases[] = {
        {1, "1"},
        {2, "10"},
        {5, "101"},
        {255, "11111111"},
        {0, ""},
        {-3, ""},
        {INT_MAX, QString(31, '1')},
    };
    for (const auto &c : cases) EXPECT_EQ(BinaryText(c.value), c.expected) << c.value;
}

TEST(TextRoutines, TagHasFlagReadsBitsOfNegativeTags)
{
    const struct {
        int tag;
        int n;
        bool expected;
    } cases[] = {
        {-3, 1, true},       {-3, 2, true},    {-3, 3, false},  {-2, 1, false},   {-2, 2, true},
        {-1, 1, true},       {-128, 8, true},  {-255, 8, true}, {-127, 8, false}, {0, 1, false},
        {1, 1, false},       {3, 2, false},    {-3, 0, false},  {-3, 9, false},  // no such flag
        {-257, 1, true},     {-257, 8, false},  // only the low eight bits are flags
        {INT_MIN, 8, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TagHasFlag(c.tag, c.n), c.expected) << "tag " << c.tag << ", n " << c.n;
}

TEST(TextRoutines, OposResultText)
{
    const struct {
        int code;
        QString expected;
    } cases[] = {
        {0, ""},
        {101, "The device is closed."},
        {102, "The device is already claimed."},
        {103, "The device has not been claimed for use."},
        {104, "The control cannot communicate with the service object."},
        {105, "The device must always be enabled to access it."},
        {106, "Unknown."},
        {108, "The physical device is not connected or not communicating with the terminal."},
        {111, "MSR Data Errors and others."},
        {-1, "Unknown."},
    };
    for (const auto &c : cases) EXPECT_EQ(OposResultText(c.code), c.expected) << c.code;
}

}  // namespace
