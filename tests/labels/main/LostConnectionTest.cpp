#include "tests/labels/main/MainWindowFixture.h"

#include "framework/core/AppLifecycle.h"
#include "framework/db/MessageRelay.h"
#include "framework/db/PgValue.h"
#include "framework/widgets/controls/TDBEdit.h"
#include "framework/widgets/controls/TsDBNavPanel.h"
#include "framework/widgets/dialogs/TServerWaitBox.h"
#include "framework/widgets/program/AppMessageRelay.h"
#include "framework/widgets/services/AppExceptionHandler.h"
#include "framework/widgets/services/TApplication.h"
#include "tests/support/PostgresTestServer.h"

#include <QElapsedTimer>
#include <QFile>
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
        if (!PostgresTestServer::available())
            GTEST_SKIP() << "No PostgreSQL test server (QV_TEST_PG_DIR is not set).";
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
        // The application object owns the program's relay; the next test starts its own.
        delete RelayClient;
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
    void click(TNavigateBtn button)
    {
        try {
            window->ui->sDBNavEditPanel1->sDBNavigator->button(button)->click();
        } catch (...) {
            HandleAppException(std::current_exception());
        }
        // Also what a message the click sent to the window met.
        ShowPendingExceptionBoxes();
    }
    void post() { click(TNavigateBtn::nbPost); }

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
    EXPECT_EQ(boxes.boxes[1].message,
              "Application will terminate.\rPlease correct the problem and "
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

// Another workstation's relay client, on a connection of its own.
class OtherRelay {
public:
    explicit OtherRelay(const PrivatePostgresServer &server)
    {
        m_database.configurePostgreSQL(server.host(), server.port(), QStringLiteral("qv3"),
                                       server.user());
        relay.setDescription(RelayDescription("", "Paul", "office", "127.0.0.1", "Quorvel"));
    }

    // Connects, or connects again after the server went away, and registers.
    bool activate(QString &error)
    {
        return (m_database.isOpen() && !m_database.connectionLost()
                    ? true
                    : m_database.reconnect(error)) &&
               relay.activate(m_database, error);
    }

    bool lists(qint64 clientId)
    {
        for (const TRelayClient &client : relay.connectedClients())
            if (client.id == clientId)
                return true;
        return false;
    }

    TMessageRelay relay;

private:
    TDatabase m_database{QStringLiteral("other-relay")};
};

TEST_F(LostConnection, TheRelayListensAgainOnceReconnectedAndATextNobodyHearsIsReported)
{
    // As the settings stand when the main block starts the relay (the fixture's first start wrote
    // the settings file anew).
    AppSystemSettings.SingleUser = false;
    StartMessageRelay();
    ASSERT_TRUE(RelayClient && RelayClient->active());
    OtherRelay other(server);
    QString error;
    ASSERT_TRUE(other.activate(error)) << error.toStdString();
    const qint64 before = RelayClient->clientId();
    ASSERT_TRUE(other.lists(before));

    ASSERT_TRUE(server.halt());
    ASSERT_TRUE(server.resume());
    // The other workstation is back (its own reconnection); this one has not noticed yet: a text
    // for it is not lost without a word.
    ASSERT_TRUE(other.activate(error)) << error.toStdString();
    EXPECT_FALSE(other.lists(before));
    EXPECT_FALSE(other.relay.sendText(before, QStringLiteral("\u00019"), error));
    EXPECT_FALSE(error.isEmpty());

    // The window meets the lost connection and the user connects again.
    boxes.confirmAnswer = mrYes;
    click(TNavigateBtn::nbRefresh);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].heading, "Lost Communication with Server.");
    ASSERT_TRUE(RelayClient->active());
    const qint64 after = RelayClient->clientId();
    EXPECT_TRUE(other.lists(after));

    // Listening again: a refresh from the other workstation shows what it saved, and a text is
    // kept in "MlMsg.Txt".
    ASSERT_EQ(storedValue("UPDATE \"QVLabels\" SET \"Description\" = 'Plantains' RETURNING 1"), 1);
    ASSERT_TRUE(other.relay.sendText(after, QStringLiteral("\u00019"), error))
        << error.toStdString();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return window->ui->edDescription->text() == QStringLiteral("Plantains"); }, 10000));
    EXPECT_TRUE(labelTexts().contains("Plantains")) << labelTexts().join(u'|').toStdString();
    ASSERT_TRUE(other.relay.sendText(after, QStringLiteral("Call the office."), error));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            QFile messages(folder.path(QStringLiteral("MlMsg.Txt")));
            return messages.open(QIODevice::ReadOnly) &&
                   messages.readAll().startsWith("Call the office.\r\n");
        },
        10000));
    EXPECT_EQ(boxes.boxes.size(), 1u);
}

}  // namespace
}  // namespace qv::test
