#include "framework/core/Currency.h"
#include "framework/db/TableStore.h"
#include "framework/db/VerifyProgress.h"
#include "tests/db/EngineTest.h"

#include <QDeadlineTimer>
#include <QSqlRecord>
#include <QThread>

#include <functional>
#include <memory>
#include <stdexcept>

namespace qv {
namespace {

using test::EngineTest;
using K = TFieldKind;
using C = TTextCollation;

TFieldDef field(const char *name, K kind, int units, const QVariant &fallback = {})
{
    return {QString::fromLatin1(name), QString(), kind, units, 0, fallback, false};
}

// A small item table in the shape of the program's own.
TTableDef itemTable()
{
    return {QStringLiteral("Items"),
            QStringLiteral("Item File"),
            {field("ItemNo", K::AutoInc, 10), field("Code", K::ShortString, 10),
             field("Name", K::ShortString, 20, QStringLiteral("none")), field("Qty", K::Int32, 10),
             field("Price", K::Currency, 16, 0.5), field("Note", K::ShortString, 20)},
            {{QStringLiteral("Code"), false, {{QStringLiteral("Code"), C::CaseSensitive, false}}},
             {QStringLiteral("Name"), false, {{QStringLiteral("Name"), C::IgnoreCase, true}}}}};
}

class RecordingProgress : public VerifyProgress {
public:
    void setText(const QString &text) override
    {
        texts.append(text);
        if (failOn && failOn(text))
            throw std::runtime_error("interrupted");
    }

    QStringList texts;
    std::function<bool(const QString &)> failOn;
};

class TableStoreTest : public EngineTest {
protected:
    void create(const TTableDef &table)
    {
        QString error;
        ASSERT_TRUE(CreateTable(db(), table, error)) << qPrintable(error);
    }

    void insertItems(int count)
    {
        for (int i = 1; i <= count; ++i) {
            exec(QStringLiteral("INSERT INTO \"Items\" (\"Code\", \"Name\", \"Qty\", \"Note\") "
                                "VALUES ('CODE-%1', 'Item %1', %1, 'note %1')")
                     .arg(i));
        }
    }

    // Every row as "field=value" texts in key order, read through the stored definition.
    QStringList rows(const QString &tableName, const QString &orderBy)
    {
        const std::optional<TTableDef> table = StoredTableDef(db(), tableName);
        EXPECT_TRUE(table.has_value());
        if (!table)
            return {};
        QStringList columns;
        for (const TFieldDef &f : table->Fields) columns << db().quoteIdentifier(f.Name);
        QSqlQuery query(db().connection());
        EXPECT_TRUE(query.exec(QStringLiteral("SELECT %1 FROM \"%2\" ORDER BY \"%3\"")
                                   .arg(columns.join(u','), tableName, orderBy)))
            << qPrintable(query.lastError().text());
        QStringList result;
        while (query.next()) {
            QStringList values;
            for (size_t i = 0; i < table->Fields.size(); ++i) {
                const QVariant value = db().fromStorage(table->Fields[i], query.value(int(i)));
                const QString text = value.metaType() == QMetaType::fromType<Currency>()
                                         ? QString::number(value.value<Currency>().raw())
                                         : value.toString();
                values << table->Fields[i].Name + u'=' + (value.isNull() ? "null" : text);
            }
            result << values.join(u' ');
        }
        return result;
    }

    QStringList columnNames(const QString &tableName)
    {
        const QSqlRecord record = db().connection().record(db().quoteIdentifier(tableName));
        QStringList names;
        for (int i = 0; i < record.count(); ++i) names << record.fieldName(i);
        return names;
    }
};

TEST_P(TableStoreTest, CreatesTheTableAndKeepsItsDefinition)
{
    const TTableDef table = itemTable();
    create(table);
    EXPECT_TRUE(db().tableExists(QStringLiteral("Items")));
    EXPECT_EQ(StoredTableDef(db(), QStringLiteral("Items")), table);
    EXPECT_TRUE(SameTableStructure(db(), QStringLiteral("Items"), table));
    EXPECT_EQ(columnNames(QStringLiteral("Items")),
              (QStringList{"ItemNo", "Code", "Name", "Qty", "Price", "Note"}));
    EXPECT_FALSE(StoredTableDef(db(), QStringLiteral("Missing")).has_value());
}

TEST_P(TableStoreTest, TablesWithoutAutoIncGetTheHiddenKey)
{
    TTableDef table{QStringLiteral("Plain"), QString(), {field("Text", K::ShortString, 5)}, {}};
    create(table);
    EXPECT_EQ(columnNames(QStringLiteral("Plain")),
              (QStringList{QLatin1String(HiddenRowKey), "Text"}));
}

TEST_P(TableStoreTest, CreateNeverReplacesAnExistingTable)
{
    create(itemTable());
    insertItems(2);
    TTableDef changed = itemTable();
    changed.Fields.pop_back();
    create(changed);
    EXPECT_EQ(rows(QStringLiteral("Items"), QStringLiteral("ItemNo")).size(), 2);
    EXPECT_EQ(StoredTableDef(db(), QStringLiteral("Items")), itemTable());
}

struct StructureChange {
    const char *what;
    std::function<void(TTableDef &)> change;
};

const StructureChange StructureChanges[] = {
    {"type", [](TTableDef &t) { t.Fields[3].Kind = K::Int16; }},
    {"size", [](TTableDef &t) { t.Fields[1].Units = 11; }},
    {"decimals", [](TTableDef &t) { t.Fields[4].Decimals = 2; }},
    {"default", [](TTableDef &t) { t.Fields[2].Default = QStringLiteral("None"); }},
    {"default removed", [](TTableDef &t) { t.Fields[4].Default = QVariant(); }},
    {"description", [](TTableDef &t) { t.Fields[5].Description = QStringLiteral("Remark"); }},
    {"field order", [](TTableDef &t) { std::swap(t.Fields[1], t.Fields[2]); }},
    {"field added", [](TTableDef &t) { t.Fields.push_back(field("Extra", K::Boolean, 0)); }},
    {"index unique", [](TTableDef &t) { t.Indexes[0].Unique = true; }},
    {"index collation", [](TTableDef &t) { t.Indexes[0].Fields[0].Collation = C::IgnoreCase; }},
    {"index direction", [](TTableDef &t) { t.Indexes[1].Fields[0].Descending = false; }},
    {"index removed", [](TTableDef &t) { t.Indexes.pop_back(); }},
};

TEST_P(TableStoreTest, AnyChangedAttributeDiffersFromTheStoredStructure)
{
    create(itemTable());
    for (const StructureChange &change : StructureChanges) {
        TTableDef changed = itemTable();
        change.change(changed);
        EXPECT_FALSE(SameTableStructure(db(), QStringLiteral("Items"), changed)) << change.what;
    }
}

TEST_P(TableStoreTest, RestructureKeepsEveryRow)
{
    create(itemTable());
    insertItems(5);
    exec(QStringLiteral("UPDATE \"Items\" SET \"Price\" = %1 WHERE \"ItemNo\" = 2")
             .arg(GetParam() == TEngine::SQLite ? "12345678" : "1234.5678"));
    exec(QStringLiteral("DELETE FROM \"Items\" WHERE \"ItemNo\" = 5"));

    // Reordered, a shorter code, a number turned into text, a changed default, a field dropped
    // and one added.
    TTableDef target{QStringLiteral("Items"),
                     QStringLiteral("Item File"),
                     {field("Qty", K::ShortString, 2), field("ItemNo", K::AutoInc, 10),
                      field("Code", K::ShortString, 6), field("Name", K::ShortString, 20),
                      field("Price", K::Currency, 16, 1.25),
                      field("Added", K::ShortString, 10, QStringLiteral("new"))},
                     {{QStringLiteral("Code"), true, {{QStringLiteral("Code"), C::None, false}}}}};
    RecordingProgress progress;
    ASSERT_TRUE(RestructureTable(db(), QStringLiteral("Items"), target, &progress));

    EXPECT_EQ(StoredTableDef(db(), QStringLiteral("Items")), target);
    EXPECT_EQ(columnNames(QStringLiteral("Items")),
              (QStringList{"Qty", "ItemNo", "Code", "Name", "Price", "Added"}));
    EXPECT_EQ(rows(QStringLiteral("Items"), QStringLiteral("ItemNo")),
              (QStringList{
                  "Qty=1 ItemNo=1 Code=CODE-1 Name=Item 1 Price=5000 Added=new",
                  "Qty=2 ItemNo=2 Code=CODE-2 Name=Item 2 Price=12345678 Added=new",
                  "Qty=3 ItemNo=3 Code=CODE-3 Name=Item 3 Price=5000 Added=new",
                  "Qty=4 ItemNo=4 Code=CODE-4 Name=Item 4 Price=5000 Added=new",
              }));
    EXPECT_EQ(progress.texts.front(), QStringLiteral("Restructuring \"Items\" (0% completed)."));
    EXPECT_EQ(progress.texts.back(), QStringLiteral("Restructuring \"Items\" (100% completed)."));

    // Numbers go on after the highest ever given, also the one of the deleted row; new rows
    // take the new defaults.
    exec(QStringLiteral("INSERT INTO \"Items\" (\"Code\") VALUES ('NEW')"));
    EXPECT_EQ(rows(QStringLiteral("Items"), QStringLiteral("ItemNo")).last(),
              QStringLiteral("Qty=null ItemNo=6 Code=NEW Name=null Price=12500 Added=new"));
    // The new unique index stands.
    QSqlQuery duplicate(db().connection());
    EXPECT_FALSE(duplicate.exec(QStringLiteral("INSERT INTO \"Items\" (\"Code\") VALUES ('NEW')")));
}

TEST_P(TableStoreTest, RestructureKeepsHiddenKeysCounting)
{
    TTableDef table{QStringLiteral("Plain"), QString(), {field("Text", K::ShortString, 5)}, {}};
    create(table);
    for (const char *text : {"one", "two", "three"})
        exec(QStringLiteral("INSERT INTO \"Plain\" (\"Text\") VALUES ('%1')").arg(text));
    table.Fields.push_back(field("Flag", K::Boolean, 0, true));
    ASSERT_TRUE(RestructureTable(db(), QStringLiteral("Plain"), table, nullptr));
    exec(QStringLiteral("INSERT INTO \"Plain\" (\"Text\") VALUES ('four')"));
    EXPECT_EQ(column(QStringLiteral("SELECT \"Text\" FROM \"Plain\" ORDER BY %1")
                         .arg(QLatin1String(HiddenRowKey))),
              (QVariantList{"one", "two", "three", "four"}));
    EXPECT_EQ(rows(QStringLiteral("Plain"), QLatin1String(HiddenRowKey)).first(),
              QStringLiteral("Text=one Flag=true"));
}

TEST_P(TableStoreTest, FailedRestructureLeavesTableAndRowsUntouched)
{
    create(itemTable());
    insertItems(10);
    const QStringList before = rows(QStringLiteral("Items"), QStringLiteral("ItemNo"));
    TTableDef target = itemTable();
    target.Fields.erase(target.Fields.begin() + 5);
    target.Fields[1].Units = 4;

    RecordingProgress progress;
    progress.failOn = [](const QString &text) { return text.contains(u"(50%"); };
    EXPECT_FALSE(RestructureTable(db(), QStringLiteral("Items"), target, &progress));

    EXPECT_EQ(rows(QStringLiteral("Items"), QStringLiteral("ItemNo")), before);
    EXPECT_EQ(StoredTableDef(db(), QStringLiteral("Items")), itemTable());
    EXPECT_EQ(db().tableNames(), QStringList{QStringLiteral("Items")});
    exec(QStringLiteral("INSERT INTO \"Items\" (\"Code\") VALUES ('NEXT')"));
    EXPECT_EQ(column(QStringLiteral("SELECT max(\"ItemNo\") FROM \"Items\"")), QVariantList{11});

    // Nothing is left behind that stops the next attempt.
    ASSERT_TRUE(RestructureTable(db(), QStringLiteral("Items"), target, nullptr));
    EXPECT_EQ(rows(QStringLiteral("Items"), QStringLiteral("ItemNo")).first(),
              QStringLiteral("ItemNo=1 Code=CODE Name=Item 1 Qty=1 Price=5000"));
}

TEST_P(TableStoreTest, RestructureAdoptsATableMadeElsewhere)
{
    exec(QStringLiteral("CREATE TABLE \"Legacy\" (\"Code\" text, \"Qty\" integer)"));
    exec(QStringLiteral("INSERT INTO \"Legacy\" VALUES ('ABCDEF', 1), ('XY', NULL)"));
    const TTableDef target{QStringLiteral("Legacy"),
                           QString(),
                           {field("Qty", K::Double, 10), field("Code", K::ShortString, 3),
                            field("Done", K::Boolean, 0, false)},
                           {}};
    ASSERT_TRUE(RestructureTable(db(), QStringLiteral("Legacy"), target, nullptr));
    EXPECT_EQ(rows(QStringLiteral("Legacy"), QStringLiteral("Code")),
              (QStringList{"Qty=1 Code=ABC Done=false", "Qty=null Code=XY Done=false"}));
}

QV_INSTANTIATE_ON_BOTH_ENGINES(TableStoreTest);

// The server's connections that wait for a lock; read afresh each time.
int waitingConnections(QSqlDatabase &db)
{
    QSqlQuery query(db);
    query.exec(QStringLiteral("SELECT pg_stat_clear_snapshot()"));
    query.exec(
        QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = "
                       "current_database() AND wait_event_type = 'Lock'"));
    return query.next() ? query.value(0).toInt() : -1;
}

TEST(TableStoreOnAServer, TwoWorkstationsCreatingATableAtOnceBothSucceed)
{
    test::EngineTestDatabase first(TEngine::PostgreSQL, QStringLiteral("first-workstation"));
    if (!test::PostgresTestServer::available())
        GTEST_SKIP() << qPrintable(first.error());
    ASSERT_TRUE(first.ready()) << qPrintable(first.error());
    QString error;
    TTableDef other = itemTable();
    other.Name = QStringLiteral("Other");
    ASSERT_TRUE(CreateTable(first.database(), other, error)) << qPrintable(error);

    // One workstation is held after making the table, before storing its definition; the other
    // then finds no table yet and makes it too.
    QSqlDatabase holder = first.database().connection();
    QSqlQuery hold(holder);
    ASSERT_TRUE(hold.exec(QStringLiteral("BEGIN")));
    ASSERT_TRUE(hold.exec(QStringLiteral("LOCK TABLE qv_table_defs IN ACCESS EXCLUSIVE MODE")));
    const QString databaseName = holder.databaseName();
    bool created[2] = {false, false};
    QString errors[2];
    const auto workstation = [&](int number) {
        return QThread::create([&, number] {
            TDatabase database(QStringLiteral("workstation-%1").arg(number));
            database.configurePostgreSQL(test::PostgresTestServer::host(),
                                         test::PostgresTestServer::port(), databaseName,
                                         test::PostgresTestServer::user());
            if (database.open(errors[number]))
                created[number] = CreateTable(database, itemTable(), errors[number]);
        });
    };
    std::unique_ptr<QThread> threads[2] = {std::unique_ptr<QThread>(workstation(0)),
                                           std::unique_ptr<QThread>(workstation(1))};
    for (int number = 0; number < 2; ++number) {
        threads[number]->start();
        QDeadlineTimer deadline(20000);
        while (waitingConnections(holder) <= number && !deadline.hasExpired()) QThread::msleep(20);
    }
    EXPECT_EQ(waitingConnections(holder), 2);
    ASSERT_TRUE(hold.exec(QStringLiteral("COMMIT")));
    for (auto &thread : threads) thread->wait();
    for (int number = 0; number < 2; ++number)
        EXPECT_TRUE(created[number]) << qPrintable(errors[number]);
    EXPECT_TRUE(first.database().tableExists(QStringLiteral("Items")));
}

}  // namespace
}  // namespace qv
