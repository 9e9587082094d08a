#include "framework/widgets/grid/TGridLayout.h"
#include "tests/support/FileSizeLimit.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

// Resetting the default layout needs no room on the disk: a full disk still gives every column,
// unsorted.
TEST(GridLayoutReset, AFullDiskStillGivesTheWholeLayoutUnsorted)
{
    TGridLayout layout;
    layout.Columns = {
        {QStringLiteral("ItemCode"), 0, 80, true, TGridLayout::TSortOrder::Ascending},
        {QStringLiteral("Description"), 1, 200, false, TGridLayout::TSortOrder::None}};
    layout.LockGrid = true;
    TGridLayout expected = layout;
    expected.Columns[0].SortOrder = TGridLayout::TSortOrder::None;

    EXPECT_EQ(ResetGridLayout(layout), expected);
    const test::FileSizeLimit fullDisk(0);
    EXPECT_EQ(ResetGridLayout(layout), expected);
}

}  // namespace
}  // namespace qv
