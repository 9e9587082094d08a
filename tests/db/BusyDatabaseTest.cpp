#include "framework/db/DatabaseError.h"
#include "tests/db/ItemTableTest.h"
#include "tests/support/RecordingMessageBoxes.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <functional>

namespace qv {
namespace {

using test::ItemTableTest;

// Another program that holds the database file with an exclusive lock until it is released, as
// a backup tool or a second copy of the data's program may.
class LockingProcess {
public:
    explicit LockingProcess(const QString &databaseFile)
    {
        m_process.start(QStringLiteral("sqlite3"), {databaseFile});
        // It waits for the lock as long as a look at the file may hold it.
        m_process.write(".timeout 10000\nBEGIN EXCLUSIVE;\n");
        m_process.waitForBytesWritten();
    }
    ~LockingProcess() { release(); }

    bool started() { return m_process.waitForStarted(); }
    void release()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.write("ROLLBACK;\n.quit\n");
        m_process.closeWriteChannel();
        m_process.waitForFinished();
    }

private:
    QProcess m_process;
};

// Whether another connection holds the file so that nothing can be read from it now.
bool heldByAnother(const QString &databaseFile)
{
    QSqlDatabase probe = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "busy-probe");
    probe.setDatabaseName(databaseFile);
    probe.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
    probe.open();
    QSqlQuery query(probe);
    const bool held = !query.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    query = QSqlQuery();
    probe = QSqlDatabase();
    QSqlDatabase::removeDatabase("busy-probe");
    return held;
}

// Records when each box opens and lets the test act while it is open.
class TimedBoxes : public test::RecordingMessageBoxes {
public:
    int show(TMsgDlgType type, const QString &heading, const QString &message, bool sound) override
    {
        elapsed.push_back(clock.elapsed());
        if (whileOpen)
            whileOpen();
        return RecordingMessageBoxes::show(type, heading, message, sound);
    }

    QElapsedTimer clock;
    std::vector<qint64> elapsed;
    std::function<void()> whileOpen;
};

class BusyDatabaseTest : public ItemTableTest {};

TEST_P(BusyDatabaseTest, AWriteWaitsABoundedTimeThenOffersToRetryAndKeepsTheEdit)
{
    insert(standardItems());
    auto table = openItems();
    table->edit();
    table->fieldByName("Description").setAsString("Sprocket");

    const QString file = db().connection().databaseName();
    LockingProcess other(file);
    ASSERT_TRUE(other.started());
    QElapsedTimer waiting;
    waiting.start();
    while (!heldByAnother(file) && waiting.elapsed() < 10000) QThread::msleep(20);
    ASSERT_TRUE(heldByAnother(file));

    TimedBoxes boxes;
    boxes.confirmAnswer = mrNo;
    boxes.clock.start();
    try {
        table->post();
        ADD_FAILURE() << "posted into a locked database";
    } catch (const EDatabaseError &error) {
        // Declined: the user has been told; nothing else is shown.
        EXPECT_EQ(error.failure(), TDatabaseFailure::Abandoned);
    }
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].type, TMsgDlgType::Confirmation);
    EXPECT_EQ(boxes.boxes[0].heading, "The database is busy.");
    EXPECT_LT(boxes.elapsed[0], DefaultLockWaitMilliseconds + 3000);
    EXPECT_EQ(table->state(), TDataSetState::Edit);
    EXPECT_EQ(table->fieldByName("Description").asString(), "Sprocket");

    // Retried once the other program let go: the edit goes in.
    boxes.confirmAnswer = mrYes;
    boxes.whileOpen = [&other] { other.release(); };
    table->post();
    EXPECT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(table->state(), TDataSetState::Browse);
    EXPECT_EQ(column("SELECT \"Description\" FROM \"Items\" WHERE \"LabelNo\" = 1"),
              QVariantList{"Sprocket"});
}

INSTANTIATE_TEST_SUITE_P(Engines, BusyDatabaseTest, testing::Values(TEngine::SQLite),
                         test::EngineParamName);

}  // namespace
}  // namespace qv
