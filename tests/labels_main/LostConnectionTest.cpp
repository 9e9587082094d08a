#include "tests/labels_main/MainWindowFixture.h"

#include "framework/core/AppLifecycle.h"
#include "framework/db/PgValue.h"
#include "framework/widgets/AppExceptionHandler.h"
#include "framework/widgets/ServerWaitBox.h"
#include "framework/widgets/TApplication.h"
#include "framework/widgets/TDBEdit.h"
#include "framework/widgets/TsDBNavPanel.h"
#include "tests/support/PostgresTestServer.h"

#include <QElapsedTimer>
#include <QProgressDialog>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <thread>

namespace qv::test {
namespace {

// The server's process that serves one connection stops answering (SIGSTOP) until resumed. It
// goes on by itself after a while, so that a test whose window never stops waiting on it fails
// instead of hanging, and when the test ends, so that the cluster can stop.
class StoppedBackend {
public:
    explicit StoppedBackend(int pid) : m_pid(pid)
    {
        m_stopped = pid > 0 && ::kill(pid, SIGSTOP) == 0;
        m_timeLimit = std::thread([this] {
            std::unique_lock lock(m_mutex);
            m_resumed.wait_for(lock, std::chrono::seconds(20), [this] { return m_resuming; });
            ::kill(m_pid, SIGCONT);
        });
    }
    ~StoppedBackend() { resume(); }
    StoppedBackend(const StoppedBackend &) = delete;
    StoppedBackend &operator=(const StoppedBackend &) = delete;

    bool stopped() const { return m_stopped; }
    void resume()
    {
        {
            std::lock_guard lock(m_mutex);
            m_resuming = true;
        }
        m_resumed.notify_all();
        if (m_timeLimit.joinable())
            m_timeLimit.join();
    }

private:
    int m_pid;
    bool m_stopped = false;
    std::mutex m_mutex;
    std::condition_variable m_resumed;
    bool m_resuming = false;
    std::thread m_timeLimit;
};

// The main window of a multi-user shop whose database server goes down and comes back while an
// item is being edited.
class LostConnection : public MainWindowFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.started());
        ASSERT_EQ(server.execute({QStringLiteral("CREATE DATABASE qv3")}), QString());
        qputenv("PGUSER", server.user().toUtf8());
        AppTitle = QStringLiteral("Quorvel");
        // As the program's units install it.
        SetServerWaitPresenter(&serverWait);
        MainWindowFixture::SetUp();
        storeItem(QStringLiteral("B-2"), QStringLiteral("Bananas"));
        openWindow().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        // As the main block registers it: a fatal stop closes the main window.
        SetMainWindowCloser([this] {
            if (window)
                window->close();
        });
    }
    void TearDown() override
    {
        SetMainWindowCloser(nullptr);
        MainWindowFixture::TearDown();
        SetServerWaitPresenter(nullptr);
        qunsetenv("PGUSER");
        AppTitle.clear();
        AppClosing = false;
        QCoreApplication::removePostedEvents(QCoreApplication::instance(), QEvent::MetaCall);
    }
    void chooseDatabase() override
    {
        AppSystemSettings.SingleUser = false;
        AppSystemSettings.ServerName = server.address();
    }

    // A click as the program's event guard delivers it: what the click throws goes to the
    // program's error handling, as in TApplication.
    void post()
    {
        try {
            window->ui->sDBNavEditPanel1->sDBNavigator->button(TNavigateBtn::nbPost)->click();
        } catch (...) {
            HandleAppException(std::current_exception());
            ShowPendingExceptionBoxes();
        }
    }

    void typeDescription(const QString &text)
    {
        TDBEdit *editor = window->ui->edDescription;
        editor->setFocus();
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
    }

    // "Plantains" typed over "Bananas" and not posted, then the server goes down and comes back;
    // the question whether to reconnect gets the answer.
    void editAcrossARestart(int answer)
    {
        typeDescription(QStringLiteral("Plantains"));
        ASSERT_TRUE(server.halt());
        ASSERT_TRUE(server.resume());
        boxes.confirmAnswer = answer;
    }

    bool windowClosed()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return !window || !window->isVisible();
    }

    // The first value of what the statement gives, read on a connection of its own.
    QVariant storedValue(const QString &statement, const QVariant &parameter = {})
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), "stored-check");
        db.setHostName(server.host());
        db.setPort(server.port());
        db.setUserName(server.user());
        db.setDatabaseName(QStringLiteral("qv3"));
        QVariant value;
        if (db.open()) {
            QSqlQuery query(db);
            query.prepare(statement);
            if (parameter.isValid())
                query.addBindValue(parameter);
            if (query.exec() && query.next())
                value = query.value(0);
        }
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase("stored-check");
        return value;
    }

    QString storedDescription()
    {
        return storedValue("SELECT \"Description\" FROM \"QVLabels\" WHERE \"ItemCode\" = 'B-2'")
            .toString();
    }

    // Waits until the server's process has ended, as a process that lost its program does.
    bool backendEnded(int pid)
    {
        const auto running = [&] {
            return storedValue("SELECT count(*) FROM pg_stat_activity WHERE pid = ?", pid).toInt();
        };
        QElapsedTimer clock;
        clock.start();
        while (running()) {
            if (clock.elapsed() > 20000)
                return false;
            QTest::qWait(20);
        }
        return true;
    }

    // How long after the start of post() the wait for the server showed, -1 when it did not;
    // its Stop button is clicked as soon as it shows.
    qint64 postStoppingTheWait()
    {
        QElapsedTimer clock;
        qint64 shownAfter = -1;
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, [&] {
            for (QWidget *top : QApplication::topLevelWidgets()) {
                auto *box = qobject_cast<QProgressDialog *>(top);
                if (!box || !box->isVisible() || top->objectName() != "dlgServerWait")
                    continue;
                shownAfter = clock.elapsed();
                look.stop();
                box->findChild<QPushButton *>()->click();
                return;
            }
        });
        look.start(20);
        clock.start();
        post();
        return shownAfter;
    }

    PrivatePostgresServer server{QStringLiteral(QV_POSTGRES_SCRIPT)};
    TServerWaitBox serverWait;
};

TEST_F(LostConnection, ReconnectingKeepsTheTypedItemToBePostedAgain)
{
    editAcrossARestart(mrYes);
    post();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].type, TMsgDlgType::Confirmation);
    EXPECT_EQ(boxes.boxes[0].heading, "Lost Communication with Server.");
    EXPECT_FALSE(AppClosing);
    EXPECT_EQ(window->tblItm().fieldByName(QStringLiteral("Description")).asString(), "Plantains");

    post();
    EXPECT_EQ(boxes.boxes.size(), 1u) << boxes.boxes.back().heading.toStdString();
    EXPECT_EQ(storedDescription(), "Plantains");
}

TEST_F(LostConnection, ClosingAfterTheServerCameBackReconnectsPostsAndCloses)
{
    editAcrossARestart(mrYes);
    // As SIGTERM and Exit close it.
    CloseMainWindow();
    EXPECT_TRUE(windowClosed());
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].heading, "Lost Communication with Server.");
    EXPECT_EQ(storedDescription(), "Plantains");
}

TEST_F(LostConnection, DecliningToReconnectEndsTheProgram)
{
    editAcrossARestart(mrNo);
    post();
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[1].type, TMsgDlgType::Error);
    EXPECT_EQ(boxes.boxes[1].heading, "Lost Communication with Server.");
    EXPECT_EQ(boxes.boxes[1].message, "Application will terminate.\rPlease correct the problem and "
                                      "restart \"Quorvel\".");
    EXPECT_TRUE(AppClosing);
    // The window closed, as Exit and SIGTERM close it: nothing left to ask about.
    EXPECT_TRUE(windowClosed());
    for (const auto &box : boxes.boxes)
        EXPECT_FALSE(box.heading.isEmpty() && box.message.isEmpty());
}

TEST_F(LostConnection, AServerThatStopsAnsweringShowsTheWaitAndStoppingItKeepsTheTypedItem)
{
    typeDescription(QStringLiteral("Plantains"));
    const int backendPid = PQbackendPID(PostgreSQLHandle(nexus->dbApp));
    StoppedBackend backend(backendPid);
    ASSERT_TRUE(backend.stopped());
    boxes.confirmAnswer = mrYes;

    const qint64 shownAfter = postStoppingTheWait();
    EXPECT_GE(shownAfter, 0) << "the window waited for the server without a sign";
    EXPECT_LT(shownAfter, 3000);
    // The statement given up, the connection counts as lost: the question whether to connect
    // again, answered Yes, and the item still being edited.
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].type, TMsgDlgType::Confirmation);
    EXPECT_EQ(boxes.boxes[0].heading, "Lost Communication with Server.");
    EXPECT_FALSE(AppClosing);
    EXPECT_FALSE(windowClosed());
    EXPECT_EQ(window->tblItm().state(), TDataSetState::Edit);
    EXPECT_EQ(window->tblItm().fieldByName(QStringLiteral("Description")).asString(), "Plantains");

    backend.resume();
    ASSERT_TRUE(backendEnded(backendPid));
    post();
    EXPECT_EQ(boxes.boxes.size(), 1u) << boxes.boxes.back().heading.toStdString();
    EXPECT_EQ(window->tblItm().state(), TDataSetState::Browse);
    EXPECT_EQ(storedDescription(), "Plantains");
    EXPECT_FALSE(AppClosing);
}

}  // namespace
}  // namespace qv::test
