/*
 * Checks how the grid's sort is reported in a status bar and how the sorted column is moved to the
 * front. ShowSortStatus writes the sort into panel 1 and a filter text into panel 2. It returns
 * true when a header sort indicator is set; otherwise it returns false and names the table's
 * active index by the caption of its first shown column. SyncIndexColumn moves a column to the
 * front when the number it is given is the active index's. The fixture opens an empty table with
 * ByName as its active index under a grid view, beside a three-panel status bar.
 */
#include "framework/db/MemTable.h"
#include "framework/widgets/controls/TStatusBar.h"
#include "framework/widgets/grid/SortStatus.h"
#include "framework/widgets/grid/TGridView.h"

#include <gtest/gtest.h>
#include <QHeaderView>

#include <memory>

namespace qv::test {

namespace {

class SortStatus : public ::testing::Test {
protected:
    void SetUp() override
    {
        TTableDef def{"Items", QString(), {}, {}};
        def.Fields = {{"Number", QString(), TFieldKind::Int32, 10, 0, {}, false},
                      {"Code", QString(), TFieldKind::ShortString, 10, 0, {}, false},
                      {"Name", QString(), TFieldKind::ShortString, 20, 0, {}, false}};
        def.Indexes = {{"ByNumber", false, {{"Number"}}},
                       {"ByCode", false, {{"Code"}}},
                       {"ByName", false, {{"Name"}}},
                       {"ByCodeAndName", false, {{"Code"}, {"Name"}}}};
        table = std::make_unique<TMemTable>(def);
        // The index is chosen before opening, so ByName is active from the start.
        table->setIndexName("ByName");
        table->open();
        view.setDataSet(table.get());
        // Three panels, so that panels 1 and 2 exist for the sort and filter texts.
        for (int i = 0; i < 3; ++i) statusBar.addPanel(100);
    }

    // Returns the logical column shown in the leftmost visual position.
    int firstColumn() const { return view.horizontalHeader()->logicalIndex(0); }

    std::unique_ptr<TMemTable> table;
    TGridView view;
    TStatusBar statusBar;
};

TEST_F(SortStatus, NamesTheSortedColumnAndPutsItFirst)
{
    view.horizontalHeader()->setSortIndicatorShown(true);
    // Column 2 is Name; with its indicator set, the status names that column and moves it to
    // visual position 0.
    view.horizontalHeader()->setSortIndicator(2, Qt::AscendingOrder);
    EXPECT_TRUE(ShowSortStatus(view, &statusBar, QString(), QString()));
    EXPECT_EQ(statusBar.panelText(1),
              "Sorted by: " + view.model()->headerData(2, Qt::Horizontal).toString());
    EXPECT_EQ(firstColumn(), 2);
}

TEST_F(SortStatus, WithoutASortedColumnNamesTheIndexAndShowsTheFilterText)
{
    struct Case {
        bool filtered;
        const char *expectedFilterPanel;
    };
    // Panel 2 gets the filtered text when the table is filtered and the unfiltered text otherwise.
    for (const Case c : {Case{false, "all"}, Case{true, "some"}}) {
        table->setFiltered(c.filtered);
        EXPECT_FALSE(ShowSortStatus(view, &statusBar, "some", "all"));
        EXPECT_EQ(statusBar.panelText(1), "Sorted by: Name");
        EXPECT_EQ(statusBar.panelText(2), c.expectedFilterPanel);
    }
    // Empty texts leave panel 2 as it was. Without a status bar nothing is written and false comes
    // back.
    ShowSortStatus(view, &statusBar, QString(), QString());
    EXPECT_EQ(statusBar.panelText(2), "some") << "empty texts leave the panel";
    EXPECT_FALSE(ShowSortStatus(view, nullptr, "x", "y"));
}

// The index goes by what the user reads: the caption of its first field's column that is shown.
TEST_F(SortStatus, NamesTheIndexByTheCaptionOfItsShownColumn)
{
    view.model()->setHeaderData(1, Qt::Horizontal, QStringLiteral("Code de l'article"));
    struct Case {
        const char *index;
        bool codeHidden;
        const char *expected;
    };
    // Traced: ByCodeAndName with Code hidden falls through to its next field, Name. ByCode with
    // Code hidden has no shown field left and falls back to the index name.
    const Case cases[] = {{"ByCode", false, "Sorted by: Code de l'article"},
                          {"ByNumber", false, "Sorted by: Number"},
                          {"ByCodeAndName", false, "Sorted by: Code de l'article"},
                          {"ByCodeAndName", true, "Sorted by: Name"},
                          {"ByCode", true, "Sorted by: ByCode"}};
    for (const Case &c : cases) {
        table->setIndexName(c.index);
        view.setColumnHidden(1, c.codeHidden);
        ShowSortStatus(view, &statusBar, QString(), QString());
        EXPECT_EQ(statusBar.panelText(1), c.expected) << c.index;
    }
}

TEST_F(SortStatus, SyncIndexColumnMovesTheColumnOfTheCurrentIndexOnly)
{
    struct Case {
        int indexNo;
        int column;
        int expectedFirst;
    };
    // The active index ByName is third of the four, number 2. Only the last case matches it and
    // moves column 2 to the front; 1, the out-of-range 7 and -1 leave column 0 in front.
    const Case cases[] = {{1, 1, 0}, {7, 2, 0}, {-1, 2, 0}, {2, 2, 2}};
    for (const Case &c : cases) {
        SyncIndexColumn(view, c.indexNo, c.column);
        EXPECT_EQ(firstColumn(), c.expectedFirst) << c.indexNo;
    }
}

}  // namespace

}  // namespace qv::test
