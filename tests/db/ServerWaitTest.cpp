#include "framework/db/DatabaseError.h"
#include "framework/db/DatabaseErrorCode.h"
#include "framework/db/PgValue.h"
#include "framework/db/ServerWait.h"
#include "tests/db/ItemTableTest.h"

#include <QElapsedTimer>
#include <QThread>

#include <functional>

namespace qv {
namespace {

using test::StandardItemsTest;

// Stands for the window layer's box: records when the wait is shown and does what the test's
// user does meanwhile.
class ScriptedServerWait : public ServerWaitPresenter {
public:
    bool wait(const std::function<bool()> &answered) override
    {
        ++shown;
        shownAfter = clock.elapsed();
        return whileShown(answered);
    }

    QElapsedTimer clock;
    int shown = 0;
    qint64 shownAfter = -1;
    std::function<bool(const std::function<bool()> &)> whileShown;
};

bool WaitFor(const std::function<bool()> &done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > 20000)
            return false;
        QThread::msleep(10);
    }
    return true;
}

// Another workstation that keeps the first item locked in a transaction of its own, so that a
// statement on the item waits for the server until it lets go.
class ServerWaitTest : public StandardItemsTest {
protected:
    void SetUp() override
    {
        StandardItemsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        SetServerWaitPresenter(&wait);
        const QSqlDatabase own = db().connection();
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), OtherName);
        other.setHostName(own.hostName());
        other.setPort(own.port());
        other.setUserName(own.userName());
        other.setDatabaseName(own.databaseName());
        ASSERT_TRUE(other.open()) << qPrintable(other.lastError().text());
    }
    void TearDown() override
    {
        SetServerWaitPresenter(nullptr);
        QSqlDatabase::removeDatabase(OtherName);
        StandardItemsTest::TearDown();
    }

    static QSqlDatabase other() { return QSqlDatabase::database(OtherName); }

    static void lockFirstItem()
    {
        QSqlDatabase connection = other();
        ASSERT_TRUE(connection.transaction());
        QSqlQuery query(connection);
        ASSERT_TRUE(
            query.exec(QStringLiteral("SELECT 1 FROM \"Items\" WHERE \"LabelNo\" = 1 FOR UPDATE")));
    }
    static void letGo() { other().rollback(); }

    static QString storedDescription()
    {
        QSqlQuery query(other());
        query.exec(QStringLiteral("SELECT \"Description\" FROM \"Items\" WHERE \"LabelNo\" = 1"));
        return query.next() ? query.value(0).toString() : QString();
    }

    static bool backendGone(int pid)
    {
        QSqlQuery query(other());
        query.prepare(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE pid = ?"));
        query.addBindValue(pid);
        return query.exec() && query.next() && query.value(0).toInt() == 0;
    }

    static constexpr const char *OtherName = "other-workstation";
    ScriptedServerWait wait;
};

TEST_P(ServerWaitTest, AStatementTheServerHoldsShowsTheWaitAndEndsWithTheAnswer)
{
    auto table = openItems();
    table->edit();
    table->fieldByName("Description").setAsString("Widget XL");
    EXPECT_EQ(wait.shown, 0) << "a statement answered at once shows no wait";

    lockFirstItem();
    wait.whileShown = [&](const std::function<bool()> &answered) {
        // A paint or a timer under the box opens a table, also one whose definition is still to
        // be read, or runs a statement of its own: refused without a word, the waiting statement
        // untouched.
        for (const bool definitionRead : {true, false}) {
            if (!definitionRead)
                db().forgetDefinitions();
            try {
                openItems();
                ADD_FAILURE() << "a table opened while a statement waited";
            } catch (const EDatabaseError &refused) {
                EXPECT_EQ(refused.failure(), TDatabaseFailure::Abandoned);
            }
        }
        TBoundStatement read(db(), QStringLiteral("SELECT count(*) FROM \"Items\""), false);
        EXPECT_FALSE(read.exec());
        EXPECT_EQ(DatabaseFailure(db(), read.lastError()).failure(), TDatabaseFailure::Abandoned);
        EXPECT_FALSE(answered());
        letGo();
        return WaitFor(answered);
    };
    wait.clock.start();
    table->post();
    EXPECT_EQ(wait.shown, 1);
    EXPECT_LT(wait.shownAfter, 3000);
    EXPECT_FALSE(db().connectionLost());
    EXPECT_EQ(storedDescription(), "Widget XL");
    EXPECT_EQ(table->recordCount(), 10);
}

TEST_P(ServerWaitTest, StoppingTheWaitCancelsTheStatementAndKeepsTheEdit)
{
    auto table = openItems();
    table->edit();
    table->fieldByName("Description").setAsString("Widget XL");
    const int backend = PQbackendPID(PostgreSQLHandle(db()));

    lockFirstItem();
    wait.whileShown = [](const std::function<bool()> &) { return false; };
    wait.clock.start();
    try {
        table->post();
        ADD_FAILURE() << "the post went through";
    } catch (const EDatabaseError &lost) {
        EXPECT_EQ(lost.failure(), TDatabaseFailure::ConnectionLost);
    }
    EXPECT_EQ(wait.shown, 1);
    EXPECT_LT(wait.shownAfter, 3000);
    EXPECT_TRUE(db().connectionLost());
    EXPECT_EQ(table->state(), TDataSetState::Edit);
    EXPECT_EQ(table->fieldByName("Description").asString(), "Widget XL");

    // Once the other workstation lets go, the statement given up must not be carried out.
    letGo();
    ASSERT_TRUE(WaitFor([backend] { return backendGone(backend); }));
    EXPECT_EQ(storedDescription(), "Widget");

    QString error;
    ASSERT_TRUE(db().reconnect(error)) << qPrintable(error);
    table->post();
    EXPECT_EQ(storedDescription(), "Widget XL");
}

INSTANTIATE_TEST_SUITE_P(Engines, ServerWaitTest, testing::Values(TEngine::PostgreSQL),
                         test::EngineParamName);

}  // namespace
}  // namespace qv
