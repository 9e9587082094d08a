#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTemporaryDir>

#include "framework/core/MachineInfo.h"

using namespace qv;

namespace {

TEST(MachineInfo, VolumeSerialTextGroupsHighWordFirst)
{
    const struct {
        quint32 serial;
        QString expected;
    } cases[] = {
        {0x1A2B3C4D, "1A2B - 3C4D"},
        {0, "0000 - 0000"},
        {0x000A00B0, "000A - 00B0"},
        {0xFFFFFFFF, "FFFF - FFFF"},
    };
    for (const auto &c : cases) EXPECT_EQ(VolumeSerialText(c.serial), c.expected) << c.serial;
}

TEST(MachineInfo, GetVolumeSerialTextReadsTheFileSystemOfAPath)
{
    const QRegularExpression layout("^[0-9A-F]{4} - [0-9A-F]{4}$");
    QTemporaryDir dir;
    EXPECT_TRUE(layout.match(GetVolumeSerialText("/")).hasMatch());
    EXPECT_EQ(GetVolumeSerialText(dir.path()), GetVolumeSerialText(dir.filePath("..")));
    EXPECT_EQ(GetVolumeSerialText(dir.filePath("missing/folder")), "");
    EXPECT_EQ(GetVolumeSerialText(""), "");
}

TEST(MachineInfo, GetComputerNameTextIsNeverEmpty)
{
    EXPECT_FALSE(GetComputerNameText().isEmpty());
}

}  // namespace
