#include "framework/core/Currency.h"
#include "framework/db/FieldValue.h"
#include "framework/db/PgValue.h"
#include "framework/db/TableStore.h"
#include "tests/db/EngineTest.h"

#include <QDateTime>

#include <libpq-fe.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <limits>

namespace qv {
namespace {

using test::EngineTest;

class DatabaseTest : public EngineTest {};

QVariant amount(int64_t raw)
{
    return QVariant::fromValue(Currency::fromRaw(raw));
}

struct StoredValueCase {
    TFieldKind kind;
    int units;
    QVariant value;
    QVariant expected;
};

const StoredValueCase StoredValueCases[] = {
    {TFieldKind::Boolean, 0, true, true},
    {TFieldKind::Boolean, 0, false, false},
    {TFieldKind::Char, 1, QStringLiteral("xy"), QStringLiteral("x")},
    {TFieldKind::Char, 1, QStringLiteral(""), QStringLiteral("")},
    {TFieldKind::Byte, 3, 300, 255},
    {TFieldKind::Int8, 3, -200, -128},
    {TFieldKind::Int16, 5, 2.5, 2},
    {TFieldKind::Int32, 10, std::numeric_limits<int>::min(), std::numeric_limits<int>::min()},
    {TFieldKind::Double, 10, 0.1, 0.1},
    {TFieldKind::Double, 10, -1.5e300, -1.5e300},
    {TFieldKind::Currency, 16, amount(std::numeric_limits<int64_t>::max()),
     amount(std::numeric_limits<int64_t>::max())},
    {TFieldKind::Currency, 16, amount(std::numeric_limits<int64_t>::min()),
     amount(std::numeric_limits<int64_t>::min())},
    {TFieldKind::Currency, 16, 0.01, amount(100)},
    {TFieldKind::Currency, 16, QStringLiteral("-12.34565"), amount(-123456)},
    {TFieldKind::DateTime, 0, QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58, 123)),
     QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58, 123))},
    {TFieldKind::ShortString, 5, QStringLiteral("abcdefgh"), QStringLiteral("abcde")},
    {TFieldKind::ShortString, 6, QStringLiteral("Zürich"), QStringLiteral("Zürich")},
    {TFieldKind::ShortString, 3, QStringLiteral("ab\U0001F600"), QStringLiteral("ab")},
};

// Every kind keeps its value exactly, whether written by the program or given by the column
// default, and reads back in the kind's program type.
TEST_P(DatabaseTest, ValuesAndDefaultsRoundTrip)
{
    TTableDef table{QStringLiteral("Kinds"), QString(), {}, {}};
    for (const StoredValueCase &item : StoredValueCases) {
        const QString name = QStringLiteral("F%1").arg(table.Fields.size());
        table.Fields.push_back({name, QString(), item.kind, item.units, 0, item.value, false});
    }
    QString error;
    ASSERT_TRUE(CreateTable(db(), table, error)) << qPrintable(error);

    QSqlQuery insert(db().connection());
    QStringList columns;
    QStringList marks;
    for (const TFieldDef &field : table.Fields) {
        columns << db().quoteIdentifier(field.Name);
        marks << QStringLiteral("?");
    }
    insert.prepare(QStringLiteral("INSERT INTO \"Kinds\" (%1) VALUES (%2)")
                       .arg(columns.join(u','), marks.join(u',')));
    for (const TFieldDef &field : table.Fields)
        insert.addBindValue(db().toStorage(field, field.Default));
    ASSERT_TRUE(insert.exec()) << qPrintable(insert.lastError().text());
    exec(QStringLiteral("INSERT INTO \"Kinds\" DEFAULT VALUES"));

    QSqlQuery rows(db().connection());
    ASSERT_TRUE(rows.exec(QStringLiteral("SELECT %1 FROM \"Kinds\"").arg(columns.join(u','))));
    int rowCount = 0;
    while (rows.next()) {
        ++rowCount;
        for (size_t i = 0; i < table.Fields.size(); ++i) {
            const QVariant read = db().fromStorage(table.Fields[i], rows.value(int(i)));
            EXPECT_EQ(read, StoredValueCases[i].expected)
                << "row " << rowCount << ", case " << i << ": " << qPrintable(read.toString());
        }
    }
    EXPECT_EQ(rowCount, 2);
}

TEST_P(DatabaseTest, NullStaysNull)
{
    const TFieldDef field{QStringLiteral("F"), QString(), TFieldKind::Currency, 16, 0, {}, false};
    EXPECT_TRUE(db().toStorage(field, QVariant()).isNull());
    EXPECT_TRUE(db().fromStorage(field, QVariant()).isNull());
}

TEST_P(DatabaseTest, StatementTimeoutStopsLongStatements)
{
    db().setStatementTimeout(200);
    if (GetParam() == TEngine::SQLite) {
        EXPECT_EQ(column(QStringLiteral("PRAGMA busy_timeout")), QVariantList{200});
        db().setStatementTimeout(0);
        EXPECT_EQ(column(QStringLiteral("PRAGMA busy_timeout")),
                  QVariantList{std::numeric_limits<int>::max()});
        return;
    }
    QSqlQuery sleep(db().connection());
    EXPECT_FALSE(sleep.exec(QStringLiteral("SELECT pg_sleep(5)")));
    db().setStatementTimeout(0);
    EXPECT_TRUE(sleep.exec(QStringLiteral("SELECT pg_sleep(0.3)")));
}

// A server machine that vanishes from the network must not hold a statement for the system's
// hours: the connection asks an idle peer whether it is still there, and gives up on data the
// peer leaves unacknowledged, each within a minute.
TEST_P(DatabaseTest, ConnectionToAServerNoticesAVanishedPeerWithinAMinute)
{
    if (GetParam() == TEngine::SQLite)
        GTEST_SKIP() << "an embedded database has no peer";
    PGconn *connection = PostgreSQLHandle(db());
    ASSERT_NE(connection, nullptr);
    const int socket = PQsocket(connection);
    const auto option = [socket](int level, int name) {
        int value = -1;
        socklen_t length = sizeof value;
        EXPECT_EQ(getsockopt(socket, level, name, &value, &length), 0) << name;
        return value;
    };
    EXPECT_EQ(option(SOL_SOCKET, SO_KEEPALIVE), 1);
    const int idleSeconds = option(IPPROTO_TCP, TCP_KEEPIDLE);
    const int probeSeconds = option(IPPROTO_TCP, TCP_KEEPINTVL) * option(IPPROTO_TCP, TCP_KEEPCNT);
    EXPECT_GT(idleSeconds, 0);
    EXPECT_LE(idleSeconds + probeSeconds, 60);
    const int unacknowledgedMs = option(IPPROTO_TCP, TCP_USER_TIMEOUT);
    EXPECT_GT(unacknowledgedMs, 0);
    EXPECT_LE(unacknowledgedMs, 60000);
}

TEST_P(DatabaseTest, TableNamesLeaveOutTheLayersOwnTables)
{
    TTableDef table{QStringLiteral("Counted"),
                    QString(),
                    {{QStringLiteral("Id"), QString(), TFieldKind::AutoInc, 0, 0, {}, false}},
                    {}};
    QString error;
    ASSERT_TRUE(CreateTable(db(), table, error)) << qPrintable(error);
    EXPECT_EQ(db().tableNames(), QStringList{QStringLiteral("Counted")});
    EXPECT_TRUE(db().tableExists(QStringLiteral("Counted")));
    EXPECT_FALSE(db().tableExists(QLatin1String(TableDefsTable)));
}

QV_INSTANTIATE_ON_BOTH_ENGINES(DatabaseTest);

}  // namespace
}  // namespace qv
