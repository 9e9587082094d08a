#include "tests/labels_main/MainWindowFixture.h"

#include "framework/core/AppLifecycle.h"
#include "framework/widgets/AppExceptionHandler.h"
#include "framework/widgets/TApplication.h"
#include "framework/widgets/TDBEdit.h"
#include "framework/widgets/TsDBNavPanel.h"
#include "tests/support/PostgresTestServer.h"

#include <QSqlQuery>
#include <QTest>

namespace qv::test {
namespace {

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

    QString storedDescription()
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), "stored-check");
        db.setHostName(server.host());
        db.setPort(server.port());
        db.setUserName(server.user());
        db.setDatabaseName(QStringLiteral("qv3"));
        QString description;
        if (db.open()) {
            QSqlQuery query(db);
            if (query.exec("SELECT \"Description\" FROM \"QVLabels\" WHERE \"ItemCode\" = 'B-2'") &&
                query.next())
                description = query.value(0).toString();
        }
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase("stored-check");
        return description;
    }

    PrivatePostgresServer server{QStringLiteral(QV_POSTGRES_SCRIPT)};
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

}  // namespace
}  // namespace qv::test
