#include <gtest/gtest.h>

#include "framework/core/AppEnvironment.h"
#include "framework/core/IniFile.h"
#include "framework/core/SystemSettings.h"
#include "framework/db/DataNexus.h"
#include "framework/db/Table.h"
#include "framework/db/TableVerification.h"
#include "labels/LabelTables.h"
#include "labels/ProductStartup.h"
#include "labels/TData.h"
#include "tests/app/RunningProgram.h"
#include "tests/devices/PseudoTerminal.h"
#include "tests/labels/report/LabelFixture.h"
#include "tests/support/PostgresTestServer.h"
#include "tests/support/PrivateDisplay.h"
#include "tests/support/RecordingMessageBoxes.h"
#include "tests/support/TestFiles.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <functional>
#include <memory>

// What the test's own waits (a key sent, a scan settling) let the event loop read is still found.
TEST(StartUp, AWaitForAMessageFindsTextReadWhileTheTestWaitedElsewhere)
{
    QTemporaryDir dataHome;
    RunningProgram program("sh", {"-c", "echo 'Item does not exist.' >&2; exec sleep 30"},
                           dataHome.path());
    QTest::qWait(1000);
    EXPECT_TRUE(program.waitForMessage("Item does not exist.", 500)) << program.account();
}

TEST(StartUp, FirstStartMakesTheFoldersAndAsksForTheTables)
{
    QTemporaryDir dataHome;
    RunningProgram program(QV3_EXECUTABLE, {}, dataHome.path());
    ASSERT_TRUE(program.waitForMessage(CreateQuestion)) << program.account();
    EXPECT_TRUE(program.errors.contains("QVDefaults - Label System Defaults"));
    EXPECT_TRUE(QFileInfo(dataHome.filePath("Zubrintek/QV3/Temp")).isDir());
    EXPECT_TRUE(QFileInfo(dataHome.filePath("Zubrintek/QV3/Dta")).isDir());
    EXPECT_EQ(program.terminate(), StartNotCompleted) << program.account();
}

TEST(StartUp, SysIniCanKeepTheDataBesideTheExecutable)
{
    QTemporaryDir dataHome;
    QTemporaryDir programFolder;
    const QString copy = programFolder.filePath("QV3");
    ASSERT_TRUE(QFile::copy(QV3_EXECUTABLE, copy));
    writeFile(programFolder.filePath("Sys.ini"), "[General]\nAppDataSameDir=1\n");

    RunningProgram program(copy, {}, dataHome.path());
    ASSERT_TRUE(program.waitForMessage(CreateQuestion)) << program.account();
    EXPECT_TRUE(QFileInfo(programFolder.filePath("Temp")).isDir());
    EXPECT_TRUE(QFileInfo(programFolder.filePath("Dta")).isDir());
    EXPECT_FALSE(QFileInfo::exists(dataHome.filePath("Zubrintek")));
    EXPECT_EQ(program.terminate(), StartNotCompleted) << program.account();
}

TEST(StartUp, DatabaseFolderThatCannotBeCreatedIsReportedOnce)
{
    QTemporaryDir dataHome;
    // A file where the database folder must go.
    writeFile(dataHome.filePath("Zubrintek/QV3/Dta"), "");

    RunningProgram program(QV3_EXECUTABLE, {}, dataHome.path());
    ASSERT_TRUE(program.waitForMessage("Error creating subdirectory.")) << program.account();
    EXPECT_EQ(program.terminate(), StartNotCompleted) << program.account();
    EXPECT_FALSE(program.errors.contains("In single user mode")) << program.account();
    EXPECT_FALSE(program.errors.contains(CreateQuestion));
}

TEST(StartUp, SecondInstanceCannotOpenTheSingleUserData)
{
    QTemporaryDir dataHome;
    RunningProgram first(QV3_EXECUTABLE, {}, dataHome.path());
    ASSERT_TRUE(first.waitForMessage(CreateQuestion)) << first.account();

    RunningProgram second(QV3_EXECUTABLE, {}, dataHome.path());
    EXPECT_TRUE(second.waitForMessage(
        "In single user mode, data files could not be opened more than once."))
        << second.account();
    EXPECT_EQ(second.terminate(), StartNotCompleted) << second.account();
    EXPECT_EQ(first.terminate(), StartNotCompleted) << first.account();
}

TEST(StartUp, WithoutADisplayItSaysSo)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        environment.remove(name);
    process.setProcessEnvironment(environment);
    process.start(QV3_EXECUTABLE, {});
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_TRUE(process.readAllStandardError().contains("needs a graphical display"));
}

TEST(StartUp, MultiUserConnectsToTheServerOfTheCommandLineOrTheSettings)
{
    if (!qv::test::PostgresTestServer::available())
        GTEST_SKIP() << "No PostgreSQL test server (QV_TEST_PG_DIR is not set).";
    // The program looks for the one database "qv3": a cluster of the test's own holds it.
    qv::test::PrivatePostgresServer cluster(QV_POSTGRES_SCRIPT);
    ASSERT_TRUE(cluster.started());
    QTemporaryDir dataHome;
    writeFile(dataHome.filePath("Zubrintek/QV3/AppSystem.ini"),
              "[General]\nSingle User=0\nServer Name=127.0.0.1:" +
                  QByteArray::number(cluster.port()) + "\n");
    QProcessEnvironment user;
    user.insert("PGUSER", cluster.user());
    const QString server = QStringLiteral("127.0.0.1:%1").arg(cluster.port());

    {
        RunningProgram program(QV3_EXECUTABLE, {server}, dataHome.path(), user);
        EXPECT_TRUE(program.waitForMessage("Alias \"QV3\" is not found.")) << program.account();
        EXPECT_EQ(program.terminate(), StartNotCompleted) << program.account();
    }

    // The alias is matched without regard to case.
    ASSERT_EQ(cluster.execute({"CREATE DATABASE qv3"}), QString());
    {
        RunningProgram program(QV3_EXECUTABLE, {server}, dataHome.path(), user);
        EXPECT_TRUE(program.waitForMessage(CreateQuestion)) << program.account();
        EXPECT_EQ(program.terminate(), StartNotCompleted) << program.account();
    }
    {
        // An argument beginning with "/" is not a server: the setting is used.
        RunningProgram program(QV3_EXECUTABLE, {"/x"}, dataHome.path(), user);
        EXPECT_TRUE(program.waitForMessage(CreateQuestion)) << program.account();
        EXPECT_EQ(program.terminate(), StartNotCompleted) << program.account();
    }
}

TEST(StartUp, WithItsTablesInPlaceItOpensTheMainWindowAndClosesItNormally)
{
    QTemporaryDir dataHome;
    CreateTablesAsTheFirstStartDoes(dataHome.path());
    qv::test::PrivateDisplay display;
    ASSERT_TRUE(display.started());
    RunningProgram program(QV3_EXECUTABLE, {}, dataHome.path(), display.environment());
    AnswerTheLogin(program, display, "Return");
    // The main window stores its state only when it closes: it must be open first.
    ASSERT_FALSE(display.waitForWindow(IsMainWindow, 90000).isEmpty()) << program.account();
    EXPECT_EQ(program.terminate(), 0) << program.account();
    const QString folder = dataHome.filePath("Zubrintek/QV3/");
    QFile form(folder + "QV3Form.ini");
    ASSERT_TRUE(form.open(QIODevice::ReadOnly)) << program.account();
    const QByteArray formText = form.readAll();
    EXPECT_TRUE(formText.contains("[QV3.frmMain]")) << formText.toStdString();
    QFile product(folder + "QV3.ini");
    ASSERT_TRUE(product.open(QIODevice::ReadOnly));
    EXPECT_TRUE(product.readAll().contains("Initial Label Zoom"));
    EXPECT_FALSE(program.errors.contains(CreateQuestion));
}

// The end of a desktop session sends SIGTERM and SIGHUP at once: the program closes as it does on
// Exit, keeping what was typed into a new label and storing its window state.
TEST(StartUp, TheEndOfTheSessionClosesNormallyAndKeepsWhatWasTyped)
{
    // The navigator's insert button and the label's Description editor in the main window.
    const QPoint insertButton(138, 132);
    const QPoint descriptionEditor(245, 283);
    QTemporaryDir dataHome;
    CreateTablesAsTheFirstStartDoes(dataHome.path());
    qv::test::PrivateDisplay display;
    ASSERT_TRUE(display.started());
    RunningProgram program(QV3_EXECUTABLE, {}, dataHome.path(), display.environment());
    AnswerTheLogin(program, display, "Return");
    const QString mainWindow = display.waitForWindow(IsMainWindow, 90000);
    ASSERT_FALSE(mainWindow.isEmpty()) << program.account();
    display.focus(mainWindow);
    ASSERT_TRUE(program.waitUntilIdle());
    const QPoint corner = display.windowPosition(mainWindow);
    display.click(corner + insertButton);
    ASSERT_TRUE(program.waitUntilIdle());
    display.click(corner + descriptionEditor);
    display.type("Typed before logout");
    ASSERT_TRUE(program.waitUntilIdle());
    EXPECT_EQ(program.endSession(), 0) << program.account();
    const QString folder = dataHome.filePath("Zubrintek/QV3/");
    QFile form(folder + "QV3Form.ini");
    ASSERT_TRUE(form.open(QIODevice::ReadOnly)) << program.account();
    EXPECT_TRUE(form.readAll().contains("[QV3.frmMain]"));
    QStringList descriptions;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "session-end-reader");
        db.setDatabaseName(folder + "Dta/Quorvel.db");
        QSqlQuery query(db);
        if (db.open() && query.exec("SELECT Description FROM QVLabels"))
            while (query.next()) descriptions << query.value(0).toString();
    }
    QSqlDatabase::removeDatabase("session-end-reader");
    EXPECT_EQ(descriptions, QStringList{"Typed before logout"}) << program.account();
}

// A close that arrives while a box waits for its answer ends the box first; the main window then
// closes as usual, storing its state, and the program ends normally.
TEST(StartUp, TerminationWhileABoxIsOpenEndsTheBoxAndClosesNormally)
{
    QTemporaryDir dataHome;
    CreateTablesAsTheFirstStartDoes(dataHome.path());
    // A scanner on a pseudo-terminal: a code no item has opens "Item does not exist." while the
    // main window runs.
    qv::test::PseudoTerminal scanner;
    ASSERT_TRUE(scanner.ready());
    writeFile(dataHome.filePath("Zubrintek/QV3/AppSystem.ini"),
              "[General]\nOPOS Scanner=Counter\n");
    writeFile(dataHome.filePath("Zubrintek/QV3/Scanners.ini"),
              "[Counter]\nBackend=Serial\nDevice=" + scanner.devicePath().toUtf8() + "\n");
    qv::test::PrivateDisplay display;
    ASSERT_TRUE(display.started());
    RunningProgram program(QV3_EXECUTABLE, {}, dataHome.path(), display.environment());
    AnswerTheLogin(program, display, "Return");
    const QString mainWindow = display.waitForWindow(IsMainWindow, 90000);
    ASSERT_FALSE(mainWindow.isEmpty()) << program.account();
    display.focus(mainWindow);
    // Scans sent before the scanner is open are not read: one more each while no box came. A
    // sanitizer build among a full parallel test run can take long to open it.
    bool boxOpen = false;
    for (QDeadlineTimer deadline(90000); !boxOpen && !deadline.hasExpired();) {
        scanner.send("NO-SUCH-ITEM\r\n", 0);
        boxOpen = program.waitForMessage("Item does not exist.", 1500);
    }
    ASSERT_TRUE(boxOpen) << program.account();
    QTest::qWait(500);
    EXPECT_EQ(program.terminate(), 0) << program.account();
    QFile form(dataHome.filePath("Zubrintek/QV3/QV3Form.ini"));
    ASSERT_TRUE(form.open(QIODevice::ReadOnly));
    EXPECT_TRUE(form.readAll().contains("[QV3.frmMain]"));
    EXPECT_FALSE(program.errors.contains("AddressSanitizer")) << program.account();
}

namespace {

// A workstation of a multi-user shop: its own data folder, set up for the server.
struct Workstation {
    explicit Workstation(const qv::test::PostgresCluster &server)
    {
        writeFile(dataHome.filePath("Zubrintek/QV3/AppSystem.ini"),
                  "[General]\nSingle User=0\nServer Name=" + server.address().toUtf8() + "\n");
        user.insert("PGUSER", server.user());
    }

    QTemporaryDir dataHome;
    QProcessEnvironment user;
};

// The server's connections to the database that wait for a lock. The activity view is read
// afresh: inside a transaction it would show the first reading again.
int waitingConnections(QSqlDatabase &db, const QString &database)
{
    QSqlQuery query(db);
    query.exec("SELECT pg_stat_clear_snapshot()");
    query.prepare(
        "SELECT count(*) FROM pg_stat_activity WHERE datname = ? AND "
        "wait_event_type = 'Lock'");
    query.addBindValue(database);
    return query.exec() && query.next() ? query.value(0).toInt() : -1;
}

}  // namespace

TEST(StartUp, TwoWorkstationsPreparingANewServerDatabaseAtOnceBothGetThrough)
{
    if (!qv::test::PostgresTestServer::available())
        GTEST_SKIP() << "No PostgreSQL test server (QV_TEST_PG_DIR is not set).";
    qv::test::PrivatePostgresServer server(QV_POSTGRES_SCRIPT);
    ASSERT_TRUE(server.started());
    Workstation first(server), second(server);
    for (int round = 0; round < 3; ++round) {
        ASSERT_EQ(
            server.execute({"DROP DATABASE IF EXISTS qv3 WITH (FORCE)", "CREATE DATABASE qv3"}),
            QString());
        // Both are held where they create the collations, each having found none, and let go at
        // the same moment: two workstations switched on together meet there.
        QSqlDatabase holder = QSqlDatabase::addDatabase("QPSQL", "collation-holder");
        holder.setHostName(server.host());
        holder.setPort(server.port());
        holder.setUserName(server.user());
        holder.setDatabaseName("qv3");
        ASSERT_TRUE(holder.open()) << holder.lastError().text().toStdString();
        QSqlQuery hold(holder);
        ASSERT_TRUE(hold.exec("BEGIN"));
        ASSERT_TRUE(hold.exec("LOCK TABLE pg_catalog.pg_collation IN SHARE ROW EXCLUSIVE MODE"))
            << hold.lastError().text().toStdString();
        {
            RunningProgram one(QV3_EXECUTABLE, {}, first.dataHome.path(), first.user);
            RunningProgram two(QV3_EXECUTABLE, {}, second.dataHome.path(), second.user);
            QDeadlineTimer deadline(30000);
            while (waitingConnections(holder, "qv3") < 2 && !deadline.hasExpired())
                QTest::qWait(50);
            EXPECT_EQ(waitingConnections(holder, "qv3"), 2);
            ASSERT_TRUE(hold.exec("COMMIT"));

            EXPECT_TRUE(one.waitForMessage(CreateQuestion)) << one.account();
            EXPECT_TRUE(two.waitForMessage(CreateQuestion)) << two.account();
            EXPECT_EQ(one.terminate(), StartNotCompleted) << one.account();
            EXPECT_EQ(two.terminate(), StartNotCompleted) << two.account();
        }
        hold = QSqlQuery();
        holder.close();
        holder = QSqlDatabase();
        QSqlDatabase::removeDatabase("collation-holder");
        if (HasFailure())
            break;
    }
}

// Two workstations on one server register with the message relay as soon as they are connected
// (here while they still ask whether to create the tables). The program itself sends no texts:
// one is put on the relay in the name of the first workstation's client, as a relay client sends
// it, and the second stores it after its earlier messages, naming the first's user and computer.
TEST(StartUp, ARelayTextFromOneWorkstationIsStoredByTheOther)
{
    if (!qv::test::PostgresTestServer::available())
        GTEST_SKIP() << "No PostgreSQL test server (QV_TEST_PG_DIR is not set).";
    qv::test::PrivatePostgresServer server(QV_POSTGRES_SCRIPT);
    ASSERT_TRUE(server.started());
    ASSERT_EQ(server.execute({"CREATE DATABASE qv3"}), QString());
    Workstation first(server), second(server);
    for (auto [workstation, name] : {std::pair{&first, "Paul"}, std::pair{&second, "Marie"}})
        writeFile(workstation->dataHome.filePath("Zubrintek/QV3/AppSystem.ini"),
                  "[General]\nSingle User=0\nServer Name=" + server.address().toUtf8() +
                      "\nUsername=" + name + "\n");
    const QString messages = second.dataHome.filePath("Zubrintek/QV3/MlMsg.Txt");
    const QByteArray earlier(
        "Old note\r\nReceived from Anne: (till-3) at 01/02/2026\r\n\r\n"
        "\xff\xfe no line end");
    writeFile(messages, earlier);

    RunningProgram one(QV3_EXECUTABLE, {}, first.dataHome.path(), first.user);
    RunningProgram two(QV3_EXECUTABLE, {}, second.dataHome.path(), second.user);
    ASSERT_TRUE(one.waitForMessage(CreateQuestion)) << one.account();
    ASSERT_TRUE(two.waitForMessage(CreateQuestion)) << two.account();

    QSqlDatabase relay = QSqlDatabase::addDatabase("QPSQL", "relay-sender");
    relay.setHostName(server.host());
    relay.setPort(server.port());
    relay.setUserName(server.user());
    relay.setDatabaseName("qv3");
    ASSERT_TRUE(relay.open()) << relay.lastError().text().toStdString();
    {
        QSqlQuery clients(relay);
        QMap<QString, qint64> idByUser;
        QMap<QString, QString> channelByUser;
        QString paulsAddress;
        QDeadlineTimer deadline(10000);
        while (idByUser.size() < 2 && !deadline.hasExpired()) {
            QTest::qWait(50);
            if (!clients.exec("SELECT client_id, description, channel FROM qv_relay_clients"))
                continue;
            while (clients.next()) {
                const QStringList fields = clients.value(1).toString().split('\t');
                ASSERT_EQ(fields.size(), 5);
                idByUser[fields[1]] = clients.value(0).toLongLong();
                channelByUser[fields[1]] = clients.value(2).toString();
                if (fields[1] == "Paul")
                    paulsAddress = fields[3];
            }
        }
        ASSERT_EQ(idByUser.keys(), (QStringList{"Marie", "Paul"}));
        // Each describes itself by the address it has on the network.
        EXPECT_FALSE(paulsAddress.startsWith("127.")) << paulsAddress.toStdString();

        QSqlQuery notify(relay);
        notify.prepare("SELECT pg_notify(?, ?)");
        // Where a client listens only the program's logins can read.
        notify.addBindValue(channelByUser["Marie"]);
        notify.addBindValue(QString::number(idByUser["Paul"]) + "\tCall the office.\r\nPaul");
        ASSERT_TRUE(notify.exec()) << notify.lastError().text().toStdString();
    }
    relay.close();
    relay = QSqlDatabase();
    QSqlDatabase::removeDatabase("relay-sender");

    const QByteArray entry = "Call the office.\r\nPaul\r\nReceived from Paul: (" +
                             QSysInfo::machineHostName().toLocal8Bit() + ") at ";
    QByteArray stored;
    QDeadlineTimer deadline(10000);
    while (!stored.endsWith("\r\n\r\n") && !deadline.hasExpired()) {
        QTest::qWait(50);
        QFile file(messages);
        stored = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    EXPECT_TRUE(stored.startsWith(earlier + entry)) << stored.toStdString();
    EXPECT_TRUE(stored.endsWith("\r\n\r\n")) << stored.toStdString();
    EXPECT_EQ(stored.count("\r\n"), earlier.count("\r\n") + 4);
    EXPECT_FALSE(QFile::exists(first.dataHome.filePath("Zubrintek/QV3/MlMsg.Txt")));
    EXPECT_EQ(one.terminate(), StartNotCompleted) << one.account();
    EXPECT_EQ(two.terminate(), StartNotCompleted) << two.account();
}

// Started by a desktop launcher from a folder of its own, the program finds its skins beside
// itself, applies the stored one and keeps it.
TEST(StartUp, SkinsAreFoundBesideTheProgramWhicheverFolderItIsStartedFrom)
{
    QTemporaryDir dataHome;
    CreateTablesAsTheFirstStartDoes(dataHome.path());
    const QString settingsFile = dataHome.filePath("Zubrintek/QV3/AppSystem.ini");
    {
        qv::IniFile settings(settingsFile);
        settings.writeString("Colors", "Ribbon Color", "Silver");
        QString error;
        ASSERT_TRUE(settings.save(error)) << error.toStdString();
    }
    qv::test::PrivateDisplay display;
    ASSERT_TRUE(display.started());
    const QTemporaryDir launcherFolder;
    const QString testFolder = QDir::currentPath();
    QDir::setCurrent(launcherFolder.path());
    RunningProgram program(QV3_EXECUTABLE, {}, dataHome.path(), display.environment());
    QDir::setCurrent(testFolder);
    AnswerTheLogin(program, display, "Return");
    ASSERT_FALSE(display.waitForWindow(IsMainWindow, 90000).isEmpty()) << program.account();
    EXPECT_EQ(program.terminate(), 0) << program.account();
    EXPECT_FALSE(program.errors.contains("AllSkins.skinres")) << program.account();
    const qv::IniFile settings(settingsFile);
    EXPECT_EQ(settings.readString("Colors", "Ribbon Color", QString()), "Silver");
    // The label colour the skin gives (#3B4350), kept as BGR with the other colours.
    EXPECT_EQ(settings.readInteger("Colors", "Text", 0), 0x50433B);
}

TEST_F(FirstStart, OkInTheLoginOpensTheMainWindow)
{
    RunningProgram &program = *this->program;
    display.press("Return");
    ASSERT_FALSE(display.waitForWindow(IsMainWindow).isEmpty()) << program.account();
    EXPECT_FALSE(display.windowSizes().contains(LoginSize));
    EXPECT_EQ(program.terminate(), 0) << program.account();
    EXPECT_TRUE(qv::test::FileBytes(dataHome.filePath("Zubrintek/QV3/QV3Form.ini"))
                    .contains("[QV3.frmMain]"));
}

TEST_F(FirstStart, CancelInTheLoginEndsTheProgramWithoutTouchingTheSettingsFiles)
{
    RunningProgram &program = *this->program;
    // What the verification left in the settings files (the first start writes their defaults).
    const QString folder = dataHome.filePath("Zubrintek/QV3/");
    const QStringList settingsFiles = {"AppSystem.ini", "QV3.ini", "QV3Form.ini"};
    QList<QByteArray> before;
    QList<QDateTime> modified;
    for (const QString &name : settingsFiles) {
        before << qv::test::FileBytes(folder + name);
        modified << QFileInfo(folder + name).lastModified();
    }
    EXPECT_FALSE(before[0].isEmpty());
    display.press("Escape");
    EXPECT_EQ(program.waitForExit(), 0) << program.account();
    for (int i = 0; i < settingsFiles.size(); ++i) {
        EXPECT_EQ(qv::test::FileBytes(folder + settingsFiles[i]), before[i])
            << settingsFiles[i].toStdString();
        EXPECT_EQ(QFileInfo(folder + settingsFiles[i]).lastModified(), modified[i])
            << settingsFiles[i].toStdString();
    }
    // No main window was ever opened: it would have stored its state.
    EXPECT_FALSE(QFileInfo::exists(folder + "QV3Form.ini"));
}
