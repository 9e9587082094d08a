#pragma once

#include "framework/db/Table.h"
#include "framework/db/TableStore.h"
#include "tests/db/EngineTest.h"

#include <memory>
#include <vector>

namespace qv::test {

// A table in the shape of the label items: codes case-sensitive, descriptions not, and a
// unique barcode.
inline TTableDef ItemsTableDef()
{
    using K = TFieldKind;
    using C = TTextCollation;
    auto field = [](const char *name, K kind, int units, QVariant fallback = {}) {
        return TFieldDef{QString::fromLatin1(name), QString(), kind, units, 0, fallback, false};
    };
    TTableDef table{QStringLiteral("Items"), QStringLiteral("Items"), {}, {}};
    table.Fields = {field("LabelNo", K::AutoInc, 10),         field("ItemCode", K::ShortString, 15),
                    field("Description", K::ShortString, 40), field("Category", K::Int16, 5),
                    field("Price", K::Currency, 16),          field("Weight", K::Double, 0),
                    field("Stamp", K::DateTime, 0),           field("InStock", K::Boolean, 0, true),
                    field("Barcode", K::ShortString, 20)};
    table.Fields[2].Required = true;
    table.Indexes = {
        {QStringLiteral("Item Code"), false, {{QStringLiteral("ItemCode"), C::CaseSensitive}}},
        {QStringLiteral("Description"), false, {{QStringLiteral("Description"), C::IgnoreCase}}},
        {QStringLiteral("Category"),
         false,
         {{QStringLiteral("Category")}, {QStringLiteral("ItemCode"), C::CaseSensitive}}},
        {QStringLiteral("Barcode"), true, {{QStringLiteral("Barcode")}}},
    };
    return table;
}

// The items table with ten items whose codes mix case, repeat and leave some empty, so that
// every order has ties and nulls to get right.
class ItemTableTest : public EngineTest {
protected:
    struct Item {
        QVariant code;
        const char *description;
        int category;
    };

    // LabelNo 1 to 10 in this order.
    static std::vector<Item> standardItems()
    {
        return {{"b1", "Widget", 1},  {"A1", "gadget", 2}, {{}, "Gizmo", 1},   {"a1", "widget", 2},
                {"B2", "Bolt", 1},    {"c", "nut", 3},     {"B2", "Screw", 2}, {{}, "washer", 3},
                {"a10", "Anchor", 1}, {"D", "Hook", 3}};
    }

    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        QString error;
        ASSERT_TRUE(CreateTable(db(), ItemsTableDef(), error)) << qPrintable(error);
    }

    void insert(const std::vector<Item> &items)
    {
        QSqlQuery query(db().connection());
        query.prepare(
            QStringLiteral("INSERT INTO \"Items\" (\"ItemCode\", \"Description\", "
                           "\"Category\", \"Barcode\") VALUES (?, ?, ?, ?)"));
        for (const Item &item : items) {
            query.bindValue(0, item.code);
            query.bindValue(1, QString::fromUtf8(item.description));
            query.bindValue(2, item.category);
            query.bindValue(3, QStringLiteral("BC-") + QString::fromUtf8(item.description));
            ASSERT_TRUE(query.exec()) << qPrintable(query.lastError().text());
        }
    }

    std::unique_ptr<TTable> openItems(const QString &indexName = {}, int windowSize = 3)
    {
        auto table = NewTable(db(), QStringLiteral("Items"), indexName, false);
        table->setWindowSize(windowSize);
        table->open();
        return table;
    }

    static int labelNo(const TDataSet &dataSet)
    {
        return dataSet.fieldByName("LabelNo").asInteger();
    }

    // LabelNo of every record from the current one to the end (or, backwards, to the start).
    static std::vector<int> walk(TDataSet &dataSet, bool backwards = false)
    {
        std::vector<int> numbers;
        while (!(backwards ? dataSet.bof() : dataSet.eof()) && !dataSet.isEmpty()) {
            numbers.push_back(labelNo(dataSet));
            backwards ? dataSet.prior() : dataSet.next();
        }
        return numbers;
    }
};

// The items table holding the ten standard items.
class StandardItemsTest : public ItemTableTest {
protected:
    void SetUp() override
    {
        ItemTableTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        insert(standardItems());
    }
};

}  // namespace qv::test
