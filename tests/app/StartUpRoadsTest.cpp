#include <gtest/gtest.h>

#include "framework/net/NetworkInfo.h"
#include "framework/update/UpdateControl.h"
#include "tests/app/RunningProgram.h"
#include "tests/support/PostgresTestServer.h"
#include "tests/support/TestFiles.h"
#include "tests/update/TestSigner.h"
#include "tests/update/UpdateTestServer.h"

#include <QRegularExpression>

#include <unistd.h>

// Each road through the program's start-up, followed from outside by the steps it logs on
// standard error: where it stops, the status it ends with, and what it leaves in the settings. A
// start that could not open the data ends with status 1, so that a script can tell it from a
// normal end (0: a main window that closed, a login the user cancelled).

namespace {

const QStringList EveryStep = {"1 units",
                               "2 version",
                               "3 environment",
                               "5 data modules",
                               "6 product settings",
                               "7 application type",
                               "8 splash",
                               "9.1 database connection",
                               "9.2 message relay",
                               "9.3 update check",
                               "9.5 verification",
                               "9.6 login",
                               "9.7 main window",
                               "10 splash freed",
                               "11 message loop",
                               "12 end"};

// The steps the program logged, in the order it logged them.
QStringList loggedSteps(const QString &errors)
{
    static const QRegularExpression line(QStringLiteral("^Start-up: (.*)$"),
                                         QRegularExpression::MultilineOption);
    QStringList steps;
    for (auto match = line.globalMatch(errors); match.hasNext();)
        steps << match.next().captured(1);
    return steps;
}

// Every step up to and including lastStep, then the release and the end.
QStringList stepsStoppingAfter(const QString &lastStep)
{
    QStringList steps = EveryStep.mid(0, EveryStep.indexOf(lastStep) + 1);
    steps << "10 splash freed" << "11 message loop" << "12 end";
    return steps;
}

QString appSystemIni(const QString &dataHome)
{
    return dataHome + "/Zubrintek/QV3/AppSystem.ini";
}

// Starts the program on its display, waits for the main window, does what `whileOpen` does there,
// closes it as the desktop does and checks the whole order and the settings a normal close writes.
void expectANormalStartAndClose(RunningProgram &program, const qv::test::PrivateDisplay &display,
                                const QString &dataHome,
                                const std::function<void()> &whileOpen = {})
{
    AnswerTheLogin(program, display, "Return");
    ASSERT_TRUE(program.waitForMessage("Start-up: 11 message loop", 60000))
        << program.account();
    // The main window stores its state only when it closes; give it the time to open first.
    QTest::qWait(2000);
    if (whileOpen)
        whileOpen();
    EXPECT_EQ(program.terminate(), 0) << program.account();
    EXPECT_EQ(loggedSteps(program.errors), EveryStep) << program.account();
    EXPECT_TRUE(qv::test::FileBytes(appSystemIni(dataHome)).contains("Application Type=0"))
        << qv::test::FileBytes(appSystemIni(dataHome)).toStdString();
}

// A box takes a key only once it is shown and has the keyboard, which can take a while in a
// sanitizer build.
void pressInTheBox(const qv::test::PrivateDisplay &display, const QString &key)
{
    QTest::qWait(3000);
    display.press(key);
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
    ASSERT_TRUE(qv::test::PostgresTestServer::available());
    ASSERT_EQ(qv::test::PostgresTestServer::execute(
                  {"DROP DATABASE IF EXISTS qv3 WITH (FORCE)", "CREATE DATABASE qv3"}),
              QString());
    QTemporaryDir dataHome;
    writeFile(appSystemIni(dataHome.path()),
              "[General]\nSingle User=0\nApplication Type=2\nServer Name=127.0.0.1:" +
                  QByteArray::number(qv::test::PostgresTestServer::port()) + "\n");
    qv::test::PrivateDisplay display;
    ASSERT_TRUE(display.started());
    QProcessEnvironment environment = display.environment();
    environment.insert("PGUSER", qv::test::PostgresTestServer::user());
    {
        RunningProgram program(QV3_EXECUTABLE, {}, dataHome.path(), environment);
        for (int table = 1; table <= 3; ++table) {
            ASSERT_TRUE(program.waitForMessage(CreateQuestion, 60000, table))
                << program.account();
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
    qv::test::PostgresTestServer::execute({"DROP DATABASE IF EXISTS qv3 WITH (FORCE)"});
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
        {"table creation cancelled", false,
         DeclineTheFirstTable,
         "9.5 verification", StartNotCompleted},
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
    ASSERT_TRUE(qv::test::PostgresTestServer::available());
    const QString server =
        QStringLiteral("127.0.0.1:%1").arg(qv::test::PostgresTestServer::port());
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
    ASSERT_EQ(qv::test::PostgresTestServer::execute(
                  {"DROP DATABASE IF EXISTS qv3 WITH (FORCE)", "CREATE DATABASE qv3"}),
              QString());
    for (const Road &road : roads) {
        SCOPED_TRACE(road.name);
        QTemporaryDir dataHome;
        // Nothing listens on port 1 of the loopback address.
        writeFile(appSystemIni(dataHome.path()),
                  "[General]\nSingle User=0\nServer Name=127.0.0.1:1\n");
        qv::test::PrivateDisplay display;
        ASSERT_TRUE(display.started());
        QProcessEnvironment environment = display.environment();
        environment.insert("PGUSER", qv::test::PostgresTestServer::user());
        RunningProgram program(QV3_EXECUTABLE, {}, dataHome.path(), environment);
        ASSERT_TRUE(program.waitForMessage("Do you wish to specify another server?", 60000))
            << program.account();
        road.answer(program, display);
        EXPECT_TRUE(program.waitForMessage("Start-up: 12 end")) << program.account();
        EXPECT_EQ(program.waitForExit(), StartNotCompleted) << program.account();
        EXPECT_EQ(loggedSteps(program.errors), stepsStoppingAfter(road.lastStep))
            << program.account();
    }
    qv::test::PostgresTestServer::execute({"DROP DATABASE IF EXISTS qv3 WITH (FORCE)"});
}

// A data folder that cannot be made: its message, then nothing is opened under it; the program
// ends straight after the environment step once the box is closed.
TEST(StartUpRoads, DataFolderThatCannotBeMadeEndsAfterTheEnvironment)
{
    QTemporaryDir dataHome;
    // A file where a folder must go: no folder can be created below it, even for root.
    const QString blocker = dataHome.filePath("blocked");
    writeFile(blocker, "");
    qv::test::PrivateDisplay display;
    ASSERT_TRUE(display.started());
    RunningProgram program(QV3_EXECUTABLE, {}, blocker, display.environment());
    ASSERT_TRUE(program.waitForMessage("Problem Creating Directory.")) << program.account();
    EXPECT_TRUE(program.waitForMessage(blocker + "/Zubrintek/QV3/")) << program.account();
    pressInTheBox(display, "Return");
    EXPECT_EQ(program.waitForExit(), StartNotCompleted) << program.account();
    EXPECT_EQ(loggedSteps(program.errors),
              QStringList({"1 units", "2 version", "3 environment", "12 end"}))
        << program.account();
    EXPECT_FALSE(program.errors.contains(CreateQuestion));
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

// The update check finds a newer version that needs a restart and installs it: start-up ends
// there, before the verification, the login and the main window, leaving the settings files as
// they were and nothing open. The program runs from a copy, since the update replaces it; the copy
// has a name of its own so that no other copy of the program running on this machine stops the
// update. The new build is a small stand-in that says its version.
TEST(StartUpRoads, UpdateThatNeedsARestartEndsStartUpBeforeTheVerification)
{
    if (!qv::IsOnline())
        GTEST_SKIP() << "the update check runs only on a machine with a network";
    const qv::test::TestSigner signer(QStringLiteral(QV_TEST_UPDATE_SIGNER_KEY));
    ASSERT_EQ(qv::BuiltInUpdatePublicKey(), signer.publicKey())
        << "the test build must trust the fixed test key of tests/update";

    QTemporaryDir programFolder, served, dataHome;
    const QString name = QStringLiteral("QV3.update-%1").arg(getpid());
    const QString program = CopyOfTheProgram(programFolder.path(), name);
    ASSERT_FALSE(program.isEmpty());
    const QByteArray newBuild = qv::test::FileBytes(QV_TEST_APP_NEW);
    ASSERT_TRUE(qv::test::WriteFileBytes(served.filePath("qv3/bin/QV3"), newBuild));
    ASSERT_TRUE(qv::test::WriteFileBytes(
        served.filePath("qv3/QV3.INF"),
        signer.signedControl(qv::test::UpdateOffer("3.3.0.0", name, "bin/QV3", newBuild))));
    const qv::test::UpdateTestServer server(served.path());

    CreateTablesAsTheFirstStartDoes(dataHome.path());
    const QByteArray updateSettings =
        "[Update]\nUpdate URL Connection Type=1\nUpdate Server=" + server.host().toUtf8() + "\n";
    writeFile(appSystemIni(dataHome.path()), "[General]\nApplication Type=2\n" + updateSettings);
    const QByteArray systemIniBefore = qv::test::FileBytes(appSystemIni(dataHome.path()));
    const QString productIni = dataHome.filePath("Zubrintek/QV3/QV3.ini");
    const QByteArray productIniBefore = qv::test::FileBytes(productIni);
    const QStringList programFiles =
        QDir(programFolder.path()).entryList(QDir::AllEntries | QDir::Hidden);

    qv::test::PrivateDisplay display;
    ASSERT_TRUE(display.started());
    {
        RunningProgram running(program, {}, dataHome.path(), display.environment());
        const QString wizard = display.waitForWindowTitled("Software Update", 90000);
        ASSERT_FALSE(wizard.isEmpty()) << running.account();
        // Next on the offer; the last page follows the installation by itself.
        display.focus(wizard);
        pressInTheBox(display, "Return");
        QDeadlineTimer installing(60000);
        while (qv::test::FileBytes(program) != newBuild && !installing.hasExpired())
            QTest::qWait(100);
        ASSERT_EQ(qv::test::FileBytes(program), newBuild) << running.account();
        // Finish, with "Start the new version now" left on.
        pressInTheBox(display, "Return");
        EXPECT_EQ(running.waitForExit(), 0) << running.account();
        EXPECT_EQ(loggedSteps(running.errors), stepsStoppingAfter("9.3 update check"))
            << running.account();
    }
    EXPECT_EQ(qv::test::FileBytes(appSystemIni(dataHome.path())), systemIniBefore);
    EXPECT_EQ(qv::test::FileBytes(productIni), productIniBefore);
    EXPECT_FALSE(QFileInfo::exists(dataHome.filePath("Zubrintek/QV3/QV3Form.ini")));
    EXPECT_FALSE(QFileInfo::exists(dataHome.filePath("Zubrintek/QV3/Dta/Quorvel.lock")));
    // Nothing of the download or the installation is left beside the program.
    EXPECT_EQ(QDir(programFolder.path()).entryList(QDir::AllEntries | QDir::Hidden), programFiles);

    // Started again, the program is the new version.
    QProcess again;
    again.start(program, {});
    ASSERT_TRUE(again.waitForFinished(10000));
    EXPECT_EQ(again.readAllStandardOutput().trimmed(), "new");
}
