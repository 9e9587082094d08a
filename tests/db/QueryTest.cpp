#include "framework/db/DatabaseError.h"
#include "framework/db/MemTable.h"
#include "framework/db/Query.h"
#include "tests/db/ItemTableTest.h"

namespace qv {
namespace {

class QueryTest : public test::StandardItemsTest {};

TEST_P(QueryTest, ReadsTheRecordsOfAStatementWithTheTablesFieldKinds)
{
    exec("UPDATE \"Items\" SET \"Price\" = " +
         QString(db().engine() == TEngine::SQLite ? "123456789" : "12345.6789") +
         " WHERE \"LabelNo\" = 7");
    TQuery query(db());
    query.setSql(
        "SELECT \"LabelNo\", \"Price\", \"ItemCode\", \"Category\" * 2 AS \"Twice\" "
        "FROM \"Items\" WHERE \"Category\" = :category ORDER BY \"LabelNo\"");
    query.setParamValue("category", 2);
    query.open();
    EXPECT_EQ(query.recordCount(), 3);
    EXPECT_EQ(query.fieldByName("Price").kind(), TFieldKind::Currency);
    EXPECT_EQ(query.fieldByName("ItemCode").units(), 15);
    const struct {
        int labelNo;
        const char *code;
        int twice;
    } expected[] = {{2, "A1", 4}, {4, "a1", 4}, {7, "B2", 4}};
    for (const auto &row : expected) {
        EXPECT_EQ(labelNo(query), row.labelNo);
        EXPECT_EQ(query.fieldByName("ItemCode").asString(), row.code);
        EXPECT_EQ(query.fieldByName("Twice").asInteger(), row.twice);
        query.next();
    }
    EXPECT_TRUE(query.eof());
    EXPECT_EQ(query.fieldByName("Price").asCurrency(), Currency::fromRaw(123456789));
    EXPECT_TRUE(query.locate("ItemCode", {"A1"}, TLocateOption::CaseInsensitive));
    EXPECT_EQ(labelNo(query), 2);
    EXPECT_THROW(query.edit(), EDatabaseError);
    EXPECT_THROW(query.setSql("SELECT 1"), EDatabaseError);
    query.close();
    query.setParamValue(":category", 3);
    query.open();
    query.last();
    EXPECT_EQ(query.recNo(), 3);
    EXPECT_EQ(labelNo(query), 10);
}

TEST_P(QueryTest, ExecutesStatementsAndReportsRefusals)
{
    TQuery statement(db());
    statement.setSql("UPDATE \"Items\" SET \"Weight\" = :weight WHERE \"Category\" = 1");
    statement.setParamValue("weight", 2.5);
    EXPECT_EQ(statement.execSql(), 4);
    EXPECT_EQ(column("SELECT SUM(\"Weight\") FROM \"Items\"").value(0).toDouble(), 10.0);
    // A value is never part of the statement: quotes, question marks and colons in it stay text.
    statement.setSql(
        "UPDATE \"Items\" SET \"Description\" = CAST(:text AS varchar(40)) "
        "WHERE \"LabelNo\" = :labelNo");
    statement.setParamValue("text", "it's :labelNo ?");
    statement.setParamValue("labelNo", 3);
    EXPECT_EQ(statement.execSql(), 1);
    EXPECT_EQ(column("SELECT \"Description\" FROM \"Items\" WHERE \"LabelNo\" = 3").value(0),
              "it's :labelNo ?");
    statement.setSql("SELECT * FROM \"Nothing\"");
    EXPECT_THROW(statement.execSql(), EDatabaseError);
    EXPECT_THROW(statement.open(), EDatabaseError);
    EXPECT_FALSE(statement.active());
}

// The numbers 1 to count, one a row, in the column "N"; past failAfter, a row the engine cannot
// compute (the absolute value of the smallest 64-bit integer overflows on either engine).
QString NumbersSql(int count, int failAfter)
{
    return QString(
               "WITH RECURSIVE numbers(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM numbers "
               "WHERE x < %1) SELECT CASE WHEN x > %2 THEN abs(x - x - 9223372036854775807 - 1) "
               "ELSE x END AS \"N\" FROM numbers")
        .arg(count)
        .arg(failAfter);
}

int ReadOn(TQuery &query)
{
    int read = 0;
    for (; !query.eof(); query.next()) ++read;
    return read;
}

TEST_P(QueryTest, ARowTheEngineCannotGiveIsAFailureNeverTheEndOfTheRecords)
{
    for (const bool asNeeded : {false, true}) {
        SCOPED_TRACE(asNeeded ? "read as needed" : "read at once");
        TQuery query(db());
        query.setReadAsNeeded(asNeeded);
        query.setSql(NumbersSql(300, 200));
        if (!asNeeded || db().engine() == TEngine::PostgreSQL) {
            // PostgreSQL computes the whole result before it gives the first row.
            EXPECT_THROW(query.open(), EDatabaseError);
            EXPECT_FALSE(query.active());
            continue;
        }
        query.open();
        EXPECT_EQ(query.fieldByName("N").asInteger(), 1);
        EXPECT_THROW(ReadOn(query), EDatabaseError);
        // Reading on again fails again: the records never seem to end early.
        EXPECT_THROW(ReadOn(query), EDatabaseError);
    }
}

TEST_P(QueryTest, RecordsReadAsNeededAreTheRecordsReadAtOnce)
{
    TQuery query(db());
    query.setReadAsNeeded(true);
    query.setSql(NumbersSql(1000, 1000));
    query.open();
    EXPECT_EQ(query.fieldByName("N").asInteger(), 1);
    query.moveBy(99);
    EXPECT_EQ(query.fieldByName("N").asInteger(), 100);
    EXPECT_EQ(query.recNo(), 100);
    EXPECT_EQ(ReadOn(query), 901);
    query.last();
    EXPECT_EQ(query.fieldByName("N").asInteger(), 1000);
    EXPECT_EQ(query.recordCount(), 1000);
    EXPECT_TRUE(query.locate("N", {512}));
    EXPECT_EQ(query.recNo(), 512);

    // Counted and searched before reading on: both read to the end.
    query.close();
    query.open();
    EXPECT_EQ(query.recordCount(), 1000);
    query.close();
    query.open();
    EXPECT_TRUE(query.locate("N", {999}));
    query.prior();
    EXPECT_EQ(query.fieldByName("N").asInteger(), 998);
    EXPECT_FALSE(query.locate("N", {1001}));
}

TEST(MemTableTest, MemoryTablesAreTablesOfTheirOwn)
{
    const TTableDef lines{"PrintLines",
                          QString(),
                          {{"PrintLine", QString(), TFieldKind::ShortString, 40, 0, {}, false}},
                          {}};
    TMemTable first(lines);
    TMemTable second(lines);
    first.open();
    second.open();
    for (const char *text : {"one", "two", "three"}) {
        first.append();
        first.fieldByName("PrintLine").setAsString(text);
        first.post();
    }
    EXPECT_EQ(first.recordCount(), 3);
    EXPECT_TRUE(second.isEmpty());
    first.first();
    EXPECT_EQ(first.fieldByName("PrintLine").asString(), "one");
    EXPECT_THROW(first.fieldByName("PrintLine").setAsString(QString(41, u'x')), EDatabaseError);

    TMemTable copy(test::ItemsTableDef());
    copy.open();
    copy.append();
    copy.fieldByName("Description").setAsString("copied");
    copy.post();
    EXPECT_EQ(copy.fieldByName("LabelNo").asInteger(), 1);
    copy.setIndexName("Description");
    EXPECT_TRUE(copy.findKey({"COPIED"}));
}

QV_INSTANTIATE_ON_BOTH_ENGINES(QueryTest);

}  // namespace
}  // namespace qv
