#include "tests/db/ItemTableTest.h"

#include <functional>

namespace qv {
namespace {

// The standard items with one more order, codes downwards: nulls come first there.
class RecordPositionTest : public test::ItemTableTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        TTableDef table = test::ItemsTableDef();
        table.Indexes.push_back(
            {QStringLiteral("Code Down"),
             false,
             {{QStringLiteral("ItemCode"), TTextCollation::CaseSensitive, true}}});
        QString error;
        ASSERT_TRUE(CreateTable(db(), table, error)) << qPrintable(error);
    }
};

// Each search counts from the record found before; whichever way it went, the position must be
// the record's place in the order read from the start.
TEST_P(RecordPositionTest, PositionsAfterSearchesInEitherDirectionMatchTheOrder)
{
    const struct {
        const char *index;
        std::function<void(TTable &)> narrow;
    } cases[] = {
        {"", [](TTable &) {}},
        {"Item Code", [](TTable &) {}},
        {"Code Down", [](TTable &) {}},
        {"Description", [](TTable &) {}},
        {"Category", [](TTable &) {}},
        {"Item Code",
         [](TTable &t) {
             t.setFilter(QStringLiteral("\"Category\" <> 2"));
             t.setFiltered(true);
         }},
        {"Category", [](TTable &t) { t.setRange({2}, {3}); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.index);
        exec(QStringLiteral("DELETE FROM \"Items\""));
        insert(standardItems());
        auto table = openItems(QString::fromLatin1(c.index), 2);
        c.narrow(*table);
        const std::vector<int> order = walk(*table);
        const int last = int(order.size()) - 1;
        ASSERT_GE(last, 3);
        const int middle = last / 2;
        // Far and near, forwards and backwards, the same record again, the neighbours.
        for (int position :
             {middle, last, 0, middle + 1, middle, middle, middle - 1, last - 1, 1, last, middle}) {
            ASSERT_TRUE(table->locate("LabelNo", {order[size_t(position)]}));
            EXPECT_EQ(table->recNo(), position + 1) << "LabelNo " << order[size_t(position)];
        }
        // Positions counted before a delete are out of date after it.
        table->deleteRecord();
        ASSERT_TRUE(table->locate("LabelNo", {order[size_t(last)]}));
        EXPECT_EQ(table->recNo(), last);
        ASSERT_TRUE(table->locate("LabelNo", {order[0]}));
        EXPECT_EQ(table->recNo(), 1);
        EXPECT_EQ(table->recordCount(), last);
    }
}

QV_INSTANTIATE_ON_BOTH_ENGINES(RecordPositionTest);

}  // namespace
}  // namespace qv
