/*
 * Builds a grid the way a window does, over the standard items table plus one added item, so that
 * grid tests share one table and one way of making a grid.
 */
#pragma once

#include "framework/widgets/grid/TscxGrid.h"
#include "tests/db/ItemTableTest.h"

#include <QHeaderView>

#include <memory>

namespace qv::test {

// A grid over the ten standard items (LabelNo 1 to 10), prepared as a window prepares it.
class GridTest : public StandardItemsTest {
protected:
    void SetUp() override
    {
        StandardItemsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // An eleventh item whose description holds an apostrophe, which the exports in
        // GridMenuTest must carry through.
        insert({{"x", "O'Brien", 4}});
        table = openItems(QString(), 50);
    }

    std::unique_ptr<TscxGrid> newGrid()
    {
        auto made = std::make_unique<TscxGrid>();
        made->setDataSet(table.get());
        made->setKeyFieldNames(QStringLiteral("LabelNo"));
        made->resize(600, 300);
        made->prepareActiveView();
        return made;
    }

    int fieldIndex(const char *field) const
    {
        for (int i = 0; i < table->fieldCount(); ++i)
            if (table->field(i).name() == QLatin1String(field))
                return i;
        // -1 when the table has no field of that name.
        return -1;
    }

    std::vector<int> shownLabels()
    {
        table->first();
        return walk(*table);
    }

    std::unique_ptr<TTable> table;
};

}  // namespace qv::test
