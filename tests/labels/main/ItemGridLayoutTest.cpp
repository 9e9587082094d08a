#include "tests/labels/main/MainWindowFixture.h"

#include "framework/widgets/grid/TGridFilterHeader.h"
#include "framework/widgets/grid/TGridLayout.h"
#include "framework/widgets/grid/TscxGrid.h"

#include <QHeaderView>
#include <QTest>

#include <map>

namespace qv::test {
namespace {

class ItemGridLayout : public MainWindowFixture {
protected:
    TfrmMain &showWindow()
    {
        TfrmMain &main = openWindow();
        main.resize(1280, 800);
        main.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&main));
        return main;
    }

    // The shown columns' widths by field name.
    std::map<std::string, int> shownWidths() const
    {
        const QHeaderView &header = *window->ui->grdItm->horizontalHeader();
        std::map<std::string, int> widths;
        for (const char *field : {"LabelNo", "ItemCode", "Description"})
            widths[field] = header.sectionSize(columnOf(field));
        return widths;
    }

    // The grid's width less the other shown columns' (the window is as wide as the screen lets it).
    int roomLeftForDescription() const
    {
        const QHeaderView &header = *window->ui->grdItm->horizontalHeader();
        int room = header.viewport()->width();
        for (int column = 0; column < header.count(); ++column)
            if (!header.isSectionHidden(column) && column != columnOf("Description"))
                room -= header.sectionSize(column);
        return room;
    }
};

// Ordering by a column puts it first; every column keeps the width it had, in the window, in the
// stored layout and in the window opened again.
TEST_F(ItemGridLayout, AColumnKeepsItsWidthWhereverItMoves)
{
    storeItem(QStringLiteral("A-1"), QStringLiteral("Organic whole milk 1 l from the farm"));
    showWindow();
    const std::map<std::string, int> designed = shownWidths();
    ASSERT_EQ(designed.at("Description"), roomLeftForDescription())
        << "the description takes the room the others leave";

    for (const char *field : {"Description", "ItemCode", "Description"}) {
        SCOPED_TRACE(field);
        clickHeader(field);
        const QHeaderView &header = *window->ui->grdItm->horizontalHeader();
        EXPECT_EQ(header.visualIndex(columnOf(field)), 0);
        EXPECT_EQ(shownWidths(), designed);
    }
    closeWindow();

    const TGridLayout stored =
        LoadGridLayout(UserDataDir + QStringLiteral("QV3Grid.ini"), QStringLiteral("frmMain"));
    for (const auto &[field, width] : designed) {
        SCOPED_TRACE(field);
        const TGridLayout::Column *column = stored.column(QString::fromStdString(field));
        ASSERT_NE(column, nullptr);
        EXPECT_EQ(column->Width, width);
        EXPECT_EQ(column->Position == 0, field == "Description");
    }

    showWindow();
    EXPECT_EQ(shownWidths(), designed);
}

}  // namespace
}  // namespace qv::test
