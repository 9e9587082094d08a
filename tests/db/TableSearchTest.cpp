#include "framework/db/DatabaseError.h"
#include "tests/db/ItemTableTest.h"

namespace qv {
namespace {

// The standard items in each order (LabelNo):
//   primary      1 2 3 4 5 6 7 8 9 10
//   Item Code    4(a1) 2(A1) 9(a10) 1(b1) 5(B2) 7(B2) 6(c) 10(D) 3(-) 8(-)
//   Description  9 5 2 3 10 6 7 8 1 4
//   Category     9 1 5 3 | 4 2 7 | 6 10 8
class TableSearchTest : public test::StandardItemsTest {};

TEST_P(TableSearchTest, FindKeyMatchesTheIndexFieldsExactlyByTheirCollation)
{
    const struct {
        const char *index;
        QVariantList key;
        int found;  // 0: not found, the cursor stays
    } cases[] = {
        {"Item Code", {"A1"}, 2},
        {"Item Code", {"a1"}, 4},
        {"Item Code", {"a"}, 0},
        {"Item Code", {"zz"}, 0},
        {"Item Code", {QVariant()}, 3},
        {"Description", {"WIDGET"}, 1},
        {"Category", {2}, 4},
        {"Category", {2, "B2"}, 7},
        {"Category", {"3"}, 6},
        {"Category", {1, QVariant()}, 3},
        {"", {5}, 5},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.index << " " << c.key.value(0).toString().toStdString());
        auto table = openItems(QString::fromLatin1(c.index), 2);
        table->last();
        const int before = labelNo(*table);
        EXPECT_EQ(table->findKey(c.key), c.found != 0);
        EXPECT_EQ(labelNo(*table), c.found ? c.found : before);
    }
}

TEST_P(TableSearchTest, FindNearestGoesToTheFirstKeyAtOrAfterAndReadsOnFromThere)
{
    const struct {
        const char *index;
        QVariantList key;
        std::vector<int> from;
    } cases[] = {
        {"Item Code", {"b"}, {1, 5, 7, 6}},
        {"Item Code", {"B2"}, {5, 7, 6, 10, 3}},
        // Upper case comes after lower case of the same letter.
        {"Item Code", {"C"}, {10, 3, 8}},
        // Keys without a code come after every code.
        {"Item Code", {"zz"}, {3, 8}},
        {"Item Code", {QVariant()}, {3, 8}},
        {"Description", {"g"}, {2, 3, 10}},
        {"Category", {3}, {6, 10, 8}},
        {"Category", {1, "B3"}, {3, 4}},
        {"Category", {4}, {8}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.index << " " << c.key.value(0).toString().toStdString());
        auto table = openItems(QString::fromLatin1(c.index), 2);
        table->findNearest(c.key);
        std::vector<int> read{labelNo(*table)};
        for (table->next(); !table->eof() && read.size() < c.from.size(); table->next())
            read.push_back(labelNo(*table));
        EXPECT_EQ(read, c.from);
    }
}

TEST_P(TableSearchTest, LocateFindsTheFirstMatchInTheCurrentOrder)
{
    using O = TLocateOption;
    const struct {
        const char *index;
        const char *fields;
        QVariantList values;
        TLocateOptions options;
        int found;
    } cases[] = {
        {"", "ItemCode", {"A1"}, {}, 2},
        {"", "ItemCode", {"a1"}, O::CaseInsensitive, 2},
        {"Item Code", "ItemCode", {"A1"}, O::CaseInsensitive, 4},
        {"", "ItemCode", {"B"}, O::PartialKey, 5},
        {"", "ItemCode", {"b"}, O::PartialKey | O::CaseInsensitive, 1},
        {"", "Description", {"wid"}, O::PartialKey, 4},
        {"", "description;CATEGORY", {"screw", 2}, O::CaseInsensitive, 7},
        {"Description", "Category", {"3"}, {}, 10},
        {"", "ItemCode", {QVariant()}, {}, 3},
        {"", "ItemCode", {"Q"}, {}, 0},
        {"", "ItemCode;Category", {"B2", 3}, {}, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.fields << " " << c.values.value(0).toString().toStdString());
        auto table = openItems(QString::fromLatin1(c.index), 2);
        table->last();
        const int before = labelNo(*table);
        EXPECT_EQ(table->locate(QString::fromLatin1(c.fields), c.values, c.options), c.found != 0);
        EXPECT_EQ(labelNo(*table), c.found ? c.found : before);
    }
    auto table = openItems();
    EXPECT_THROW(table->locate("Nothing", {1}), EDatabaseError);
    EXPECT_THROW(table->locate("ItemCode;Category", {1}), EDatabaseError);
}

TEST_P(TableSearchTest, RangesKeepToKeysBetweenTheirEnds)
{
    const struct {
        QVariantList start;
        QVariantList end;
        std::vector<int> records;
    } cases[] = {
        {{1}, {1}, {9, 1, 5, 3}}, {{2}, {3}, {4, 2, 7, 6, 10, 8}}, {{2, "B"}, {3, "c"}, {7, 6}},
        {{}, {1}, {9, 1, 5, 3}},  {{3}, {}, {6, 10, 8}},           {{1, "b1"}, {1, "b1"}, {1}},
        {{4}, {9}, {}},
    };
    auto table = openItems("Category", 2);
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.start.value(0).toInt() << ".." << c.end.value(0).toInt());
        table->setRange(c.start, c.end);
        EXPECT_EQ(table->recordCount(), int(c.records.size()));
        EXPECT_EQ(walk(*table), c.records);
        table->last();
        std::vector<int> backwards = walk(*table, true);
        EXPECT_EQ(std::vector<int>(backwards.rbegin(), backwards.rend()), c.records);
        if (!c.records.empty()) {
            EXPECT_FALSE(table->findKey({5}));
            table->findNearest({0});
            EXPECT_EQ(labelNo(*table), c.records.front());
        }
    }
    table->cancelRange();
    EXPECT_EQ(table->recordCount(), 10);
    EXPECT_THROW(table->setRange({1, "a", 3}, {}), EDatabaseError);
}

TEST_P(TableSearchTest, FilterAppliesWhileFilteredAndTogetherWithARange)
{
    auto table = openItems("Category", 2);
    // The question mark in quotes is text, not a value's place.
    table->setFilter(QStringLiteral("\"Description\" <> 'what?' AND \"LabelNo\" > ?"), {4});
    EXPECT_EQ(table->recordCount(), 10) << "not filtered yet";
    table->setFiltered(true);
    EXPECT_EQ(walk(*table), (std::vector<int>{9, 5, 7, 6, 10, 8}));
    table->setRange({1}, {2});
    EXPECT_EQ(walk(*table), (std::vector<int>{9, 5, 7}));
    EXPECT_EQ(table->recordCount(), 3);
    EXPECT_TRUE(table->locate("ItemCode", {"B2"}));
    EXPECT_EQ(labelNo(*table), 5);
    table->setFiltered(false);
    EXPECT_EQ(walk(*table), (std::vector<int>{9, 1, 5, 3, 4, 2, 7}));
    table->cancelRange();
    table->setFilter(QStringLiteral("\"ItemCode\" IS NULL"));
    table->setFiltered(true);
    EXPECT_EQ(walk(*table), (std::vector<int>{3, 8}));
    EXPECT_THROW(table->setFilter(QStringLiteral("no such column = 1")), EDatabaseError);
}

TEST_P(TableSearchTest, ChangingTheIndexKeepsTheCurrentRecord)
{
    auto table = openItems({}, 2);
    table->moveBy(6);
    ASSERT_EQ(labelNo(*table), 7);
    table->setIndexName("Description");
    EXPECT_EQ(labelNo(*table), 7);
    EXPECT_EQ(table->recNo(), 7);
    table->next();
    EXPECT_EQ(labelNo(*table), 8);
    table->moveBy(-2);
    EXPECT_EQ(labelNo(*table), 6);
    EXPECT_THROW(table->setIndexName("Nothing"), EDatabaseError);
    EXPECT_EQ(table->indexName(), "Description");
}

TEST_P(TableSearchTest, NewTableOpensOnlyAnExistingTable)
{
    auto missing = NewTable(db(), "Nothing", {}, true);
    EXPECT_FALSE(missing->active());
    EXPECT_FALSE(missing->exists());
    EXPECT_THROW(missing->open(), EDatabaseError);
    auto items = NewTable(db(), "Items", "Item Code", true);
    EXPECT_TRUE(items->active());
    EXPECT_EQ(labelNo(*items), 4);
    EXPECT_EQ(items->definition().Indexes.size(), 4u);
    EXPECT_THROW(NewTable(db(), "Items", "Nothing", true), EDatabaseError);
}

QV_INSTANTIATE_ON_BOTH_ENGINES(TableSearchTest);

}  // namespace
}  // namespace qv
