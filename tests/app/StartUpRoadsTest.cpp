#include <gtest/gtest.h>

#include "framework/net/NetworkInfo.h"
#include "tests/app/RunningProgram.h"
#include "tests/app/StartUpSteps.h"
#include "tests/support/PostgresTestServer.h"
#include "tests/support/TestFiles.h"

#include <QTcpServer>

// Each road through the program's start-up, followed from outside by the steps it logs on
// standard error: where it stops, the status it ends with, and what it leaves in the settings. A
// start that could not open the data ends with status 1, so that a script can tell it from a
// normal end (0: a main window that closed, a login the user cancelled).

namespace {

// Starts the program on its display, waits for the main window, does what `whileOpen` does there,
// closes it as the desktop does and checks the whole order and the settings a normal close writes.
void expectANormalStartAndClose(RunningProgram &program, const qv::test::PrivateDisplay &display,
                                const QString &dataHome,
                                const std::function<void()> &whileOpen = {})
{
    AnswerTheLogin(program, display, "Return");
    ASSERT_TRUE(program.waitForMessage("Start-up: 11 message loop", 60000)) << program.account();
    // The main window stores its state only when it closes; give it the time to open first.
    QTest::qWait(2000);
    if (whileOpen)
        whileOpen();
    EXPECT_EQ(program.terminate(), 0) << program.account();
    EXPECT_EQ(loggedSteps(program.errors), EveryStep) << program.account();
    EXPECT_TRUE(qv::test::FileBytes(appSystemIni(dataHome)).contains("Application Type=0"))
        << qv::test::FileBytes(appSystemIni(dataHome)).toStdString();
}

// Every window is a window of its own on the screen, never a part of the main window: the format
// editor (sizeable) and the device preferences opened from the main window; the preferences, a
// dialog, stay above the other windows, the editor does not.
void expectTopLevelWindows(RunningProgram &program, const qv::test::PrivateDisplay &display)
{
    const QString main = display.waitForWindow(IsMainWindow, 60000);
    ASSERT_FALSE(main.isEmpty()) << program.account();
    EXPECT_TRUE(display.isTopLevel(main));
    const auto click = [&](QPoint point) { display.click(display.windowPosition(main) + point); };
    display.focus(main);
    click(MainWindow::SetupTabInEnglish);
    click(MainWindow::DevicePreferencesInEnglish);
    const QString preferences = display.waitForWindowTitled("^Device Preferences");
    ASSERT_FALSE(preferences.isEmpty()) << program.account();
    EXPECT_TRUE(display.isTopLevel(preferences));
    EXPECT_TRUE(display.windowStates(preferences).contains("_NET_WM_STATE_ABOVE"))
        << display.windowStates(preferences).join(' ').toStdString();
    display.focus(preferences);
    display.press("Escape");
    ASSERT_TRUE(display.waitForWindowGone("^Device Preferences")) << program.account();
    display.focus(main);
    click(MainWindow::LabelFormatsInEnglish);
    const QString editor = display.waitForWindowTitled("^Label Formats");
    ASSERT_FALSE(editor.isEmpty()) << program.account();
    EXPECT_TRUE(display.isTopLevel(editor));
    EXPECT_FALSE(display.windowStates(editor).contains("_NET_WM_STATE_ABOVE"));
}

// No to creating the first table: verification fails, reports it, and start-up ends.
void DeclineTheFirstTable(RunningProgram &program, const qv::test::PrivateDisplay &display)
{
    ASSERT_TRUE(program.waitForMessage(CreateQuestion, 60000)) << program.account();
    pressInTheBox(display, "Escape");
    ASSERT_TRUE(program.waitForMessage("Update Failed.")) << program.account();
    pressInTheBox(display, "Return");
}

}  // namespace

// A filled data folder whose settings ask for tabbed child windows (type 2): the program still
// opens top-level windows, and the normal close writes the 0 back.
TEST(StartUpRoads, SingleUserNormalStartLogsEveryStepInOrder)
{
    QTemporaryDir dataHome;
    CreateTablesAsTheFirstStartDoes(dataHome.path());
    writeFile(appSystemIni(dataHome.path()), "[General]\nApplication Type=2\n");
    qv::test::PrivateDisplay display;
    ASSERT_TRUE(display.started());
    RunningProgram program(QV3_EXECUTABLE, {}, dataHome.path(), display.environment());
    expectANormalStartAndClose(program, display, dataHome.path(),
                               [&] { expectTopLevelWindows(program, display); });
}

// A new server database: the three tables are created on the way, then the login and the main
// window follow as on a single workstation. The next start finds them in place.
TEST(StartUpRoads, MultiUserNormalStartLogsEveryStepInOrderThenTheLoginIsCancelled)
{
    if (!qv::test::PostgresTestServer::available())
        GTEST_SKIP() << "No PostgreSQL test server (QV_TEST_PG_DIR is not set).";
    // The program looks for the one database "qv3": a cluster of the test's own holds it.
    qv::test::PrivatePostgresServer cluster(QV_POSTGRES_SCRIPT);
    ASSERT_TRUE(cluster.started());
    ASSERT_EQ(cluster.execute({"CREATE DATABASE qv3"}), QString());
    QTemporaryDir dataHome;
    writeFile(appSystemIni(dataHome.path()),
              "[General]\nSingle User=0\nApplication Type=2\nServer Name=127.0.0.1:" +
                  QByteArray::number(cluster.port()) + "\n");
    qv::test::PrivateDisplay display;
    ASSERT_TRUE(display.started());
    QProcessEnvironment environment = display.environment();
    environment.insert("PGUSER", cluster.user());
    {
        RunningProgram program(QV3_EXECUTABLE, {}, dataHome.path(), environment);
        for (int table = 1; table <= 3; ++table) {
            ASSERT_TRUE(program.waitForMessage(CreateQuestion, 60000, table)) << program.account();
            QTest::qWait(300);
            display.press("Return");
        }
        expectANormalStartAndClose(program, display, dataHome.path());
    }
    {
        // Started again on the tables now in place, and the login cancelled: no question, no
        // main window.
        RunningProgram program(QV3_EXECUTABLE, {}, dataHome.path(), environment);
        AnswerTheLogin(program, display, "Escape");
        EXPECT_EQ(program.waitForExit(), 0) << program.account();
        EXPECT_EQ(loggedSteps(program.errors), stepsStoppingAfter("9.6 login"))
            << program.account();
        EXPECT_FALSE(program.errors.contains(CreateQuestion));
    }
}

// The roads that leave start-up before the main window, on a single workstation: each frees the
// splash and runs no main window, leaving no lock behind for the next start. A cancelled login
// is the user's choice and ends with status 0; tables the user refused leave no data to work on.
TEST(StartUpRoads, EveryEarlyLeaveEndsTheProgramWithoutAMainWindow)
{
    struct Road {
        const char *name;
        bool tablesInPlace;
        std::function<void(RunningProgram &, const qv::test::PrivateDisplay &)> answer;
        QString lastStep;
        int status;
    };
    const Road roads[] = {
        {"login cancelled", true,
         [](RunningProgram &program, const qv::test::PrivateDisplay &display) {
             AnswerTheLogin(program, display, "Escape");
         },
         "9.6 login", 0},
        {"table creation cancelled", false, DeclineTheFirstTable, "9.5 verification",
         StartNotCompleted},
    };
    for (const Road &road : roads) {
        SCOPED_TRACE(road.name);
        QTemporaryDir dataHome;
        if (road.tablesInPlace)
            CreateTablesAsTheFirstStartDoes(dataHome.path());
        qv::test::PrivateDisplay display;
        ASSERT_TRUE(display.started());
        {
            RunningProgram program(QV3_EXECUTABLE, {}, dataHome.path(), display.environment());
            road.answer(program, display);
            EXPECT_EQ(program.waitForExit(), road.status) << program.account();
            EXPECT_EQ(loggedSteps(program.errors), stepsStoppingAfter(road.lastStep))
                << program.account();
        }
        // No main window was opened, so none stored its state.
        EXPECT_FALSE(QFileInfo::exists(dataHome.filePath("Zubrintek/QV3/QV3Form.ini")));
        EXPECT_FALSE(QFileInfo::exists(dataHome.filePath("Zubrintek/QV3/Dta/Quorvel.lock")));
    }
}

// A server that does not answer: the user is offered another address. Declining ends start-up
// after the connection step; an address typed in connects there and start-up goes on (here to the
// verification of the new database, declined). Either way no data was opened.
TEST(StartUpRoads, ServerNotFoundThenDeclinedOrAnotherAddressTyped)
{
    if (!qv::test::PostgresTestServer::available())
        GTEST_SKIP() << "No PostgreSQL test server (QV_TEST_PG_DIR is not set).";
    // The program looks for the one database "qv3": a cluster of the test's own holds it.
    qv::test::PrivatePostgresServer cluster(QV_POSTGRES_SCRIPT);
    ASSERT_TRUE(cluster.started());
    const QString server = QStringLiteral("127.0.0.1:%1").arg(cluster.port());
    struct Road {
        const char *name;
        std::function<void(RunningProgram &, const qv::test::PrivateDisplay &)> answer;
        QString lastStep;
    };
    const Road roads[] = {
        {"declined",
         [](RunningProgram &, const qv::test::PrivateDisplay &display) {
             pressInTheBox(display, "Escape");
         },
         "9.1 database connection"},
        {"another address typed",
         [&server](RunningProgram &program, const qv::test::PrivateDisplay &display) {
             pressInTheBox(display, "Return");
             ASSERT_TRUE(program.waitForMessage("Please Enter Server Address"))
                 << program.account();
             // The old address is selected and typed over.
             pressInTheBox(display, "ctrl+a");
             display.type(server);
             display.press("Return");
             DeclineTheFirstTable(program, display);
         },
         "9.5 verification"},
    };
    ASSERT_EQ(cluster.execute({"CREATE DATABASE qv3"}), QString());
    for (const Road &road : roads) {
        SCOPED_TRACE(road.name);
        QTemporaryDir dataHome;
        // Nothing listens on port 1 of the loopback address.
        writeFile(appSystemIni(dataHome.path()),
                  "[General]\nSingle User=0\nServer Name=127.0.0.1:1\n");
        qv::test::PrivateDisplay display;
        ASSERT_TRUE(display.started());
        QProcessEnvironment environment = display.environment();
        environment.insert("PGUSER", cluster.user());
        RunningProgram program(QV3_EXECUTABLE, {}, dataHome.path(), environment);
        ASSERT_TRUE(program.waitForMessage("Do you wish to specify another server?", 60000))
            << program.account();
        road.answer(program, display);
        EXPECT_TRUE(program.waitForMessage("Start-up: 12 end")) << program.account();
        EXPECT_EQ(program.waitForExit(), StartNotCompleted) << program.account();
        EXPECT_EQ(loggedSteps(program.errors), stepsStoppingAfter(road.lastStep))
            << program.account();
    }
}

// A data folder that cannot be made: its message, in the system's language since no setting
// names the user's yet, then nothing is opened under it; the program ends straight after the
// environment step once the box is closed.
TEST(StartUpRoads, DataFolderThatCannotBeMadeEndsAfterTheEnvironment)
{
    struct Case {
        const char *systemLocale;
        const char *message;
    };
    for (const Case c : {Case{"C.UTF-8", "Problem Creating Directory."},
                         Case{"fr_FR.UTF-8", "Problème lors de la création du répertoire."}}) {
        SCOPED_TRACE(c.systemLocale);
        QTemporaryDir dataHome;
        // A file where a folder must go: no folder can be created below it, even for root.
        const QString blocker = dataHome.filePath("blocked");
        writeFile(blocker, "");
        qv::test::PrivateDisplay display;
        ASSERT_TRUE(display.started());
        QProcessEnvironment environment = display.environment();
        for (const char *variable : {"LC_ALL", "LANG"})
            environment.insert(variable, c.systemLocale);
        RunningProgram program(QV3_EXECUTABLE, {}, blocker, environment);
        ASSERT_TRUE(program.waitForMessage(QString::fromUtf8(c.message))) << program.account();
        EXPECT_TRUE(program.waitForMessage(blocker + "/Zubrintek/QV3/")) << program.account();
        pressInTheBox(display, "Return");
        EXPECT_EQ(program.waitForExit(), StartNotCompleted) << program.account();
        EXPECT_EQ(loggedSteps(program.errors),
                  QStringList({"1 units", "2 version", "3 environment", "12 end"}))
            << program.account();
        EXPECT_FALSE(program.errors.contains(CreateQuestion));
    }
}

// The single-user data already open in another copy: the verification cannot open the database,
// says so, and start-up ends without the login.
TEST(StartUpRoads, DatabaseHeldByAnotherCopyEndsAtTheVerification)
{
    QTemporaryDir dataHome;
    CreateTablesAsTheFirstStartDoes(dataHome.path());
    qv::test::PrivateDisplay display;
    ASSERT_TRUE(display.started());
    RunningProgram first(QV3_EXECUTABLE, {}, dataHome.path(), display.environment());
    ASSERT_TRUE(first.waitForMessage("Start-up: 9.6 login", 60000)) << first.account();
    {
        RunningProgram second(QV3_EXECUTABLE, {}, dataHome.path(), display.environment());
        ASSERT_TRUE(second.waitForMessage("could not be opened more than once", 60000))
            << second.account();
        pressInTheBox(display, "Return");
        EXPECT_EQ(second.waitForExit(), StartNotCompleted) << second.account();
        EXPECT_EQ(loggedSteps(second.errors), stepsStoppingAfter("9.5 verification"))
            << second.account();
    }
    EXPECT_EQ(first.terminate(), 0) << first.account();
}

// With no update server named (none is built in and "AppSystem.ini" names none), the start-up
// check has nothing to ask: no request leaves the program, not even to the proxy the environment
// names, which would take an address without a host.
TEST(StartUpRoads, WithoutAnUpdateServerTheCheckSendsNoRequest)
{
    if (!qv::IsOnline())
        GTEST_SKIP() << "the update check runs only on a machine with a network";
    QTcpServer proxy;
    ASSERT_TRUE(proxy.listen(QHostAddress::LocalHost));
    const QString proxyAddress = QStringLiteral("http://127.0.0.1:%1").arg(proxy.serverPort());
    QTemporaryDir dataHome;
    CreateTablesAsTheFirstStartDoes(dataHome.path());
    writeFile(appSystemIni(dataHome.path()), "[Update]\nCheck for Updates=1\nUpdate Server=\n");
    qv::test::PrivateDisplay display;
    ASSERT_TRUE(display.started());
    QProcessEnvironment environment = display.environment();
    for (const char *name : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy"})
        environment.insert(name, proxyAddress);
    environment.insert("no_proxy", "");
    {
        RunningProgram program(QV3_EXECUTABLE, {}, dataHome.path(), environment);
        AnswerTheLogin(program, display, "Escape");
        EXPECT_EQ(program.waitForExit(), 0) << program.account();
        EXPECT_EQ(loggedSteps(program.errors), stepsStoppingAfter("9.6 login"))
            << program.account();
    }
    EXPECT_FALSE(proxy.waitForNewConnection(0)) << "a request went out through the proxy";
}
