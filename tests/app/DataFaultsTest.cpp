#include <gtest/gtest.h>

#include "tests/app/RunningProgram.h"
#include "tests/support/PrivateDisplay.h"
#include "tests/support/ScratchMounts.h"
#include "tests/support/TestFiles.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <cerrno>
#include <cstring>
#include <memory>

// Data folders that take no more files and a database file that was damaged, met by the program
// as a shop meets them.

namespace {

const QString SettingsNotSaved = "Ini file cannot be saved.";
// What the close writes, the empty list of the Quick Access Toolbar last.
const QStringList SettingsFiles = {"AppSystem.ini", "QV3.ini", "QV3Form.ini", "QV3Grid.ini",
                                   "QV3Access.Ini"};

QString dataFolder(const QTemporaryDir &dataHome)
{
    return dataHome.filePath("Zubrintek/QV3/");
}

QString systemReason(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// A box takes a key only once it is shown and has the keyboard.
void pressInTheBox(const qv::test::PrivateDisplay &display, const QString &key)
{
    QTest::qWait(3000);
    display.press(key);
}

// The main window's id, once it is shown and has settled.
QString openTheMainWindow(RunningProgram &program, const qv::test::PrivateDisplay &display)
{
    AnswerTheLogin(program, display, "Return");
    const QString window = display.waitForWindow(IsMainWindow, 90000);
    // The main window stores its state only once it is open.
    QTest::qWait(2000);
    return window;
}

// Ends the program as a logout does and answers the one box its close may show: each settings
// file that could not be saved is named there with the system's reason.
void expectOneBoxAtTheClose(RunningProgram &program, const qv::test::PrivateDisplay &display,
                            const QString &folder, const QStringList &files, int reason)
{
    program.requestEnd();
    ASSERT_TRUE(program.waitForMessage(SettingsNotSaved)) << program.account();
    pressInTheBox(display, "Return");
    EXPECT_EQ(program.waitForExit(), 0) << program.account();
    EXPECT_EQ(program.errors.count(SettingsNotSaved), 1) << program.account();
    const QString told = program.errors.mid(program.errors.indexOf(SettingsNotSaved));
    for (const QString &file : files)
        EXPECT_TRUE(told.contains(folder + file + ": " + systemReason(reason)))
            << file.toStdString() << " not named in\n"
            << told.toStdString();
}

// The data folder on a small disk of its own, with the tables in place, and the main window of
// the program started on it open.
class OnASmallDisk : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!mounts.smallDisk(folder, 8 << 20))
            GTEST_SKIP() << mounts.problem().toStdString();
        CreateTablesAsTheFirstStartDoes(dataHome.path());
        ASSERT_TRUE(display.started());
        program = std::make_unique<RunningProgram>(QV3_EXECUTABLE, QStringList(), dataHome.path(),
                                                   display.environment());
        main = openTheMainWindow(*program, display);
        ASSERT_FALSE(main.isEmpty()) << program->account();
    }

    QTemporaryDir dataHome;
    const QString folder = dataFolder(dataHome);
    qv::test::ScratchMounts mounts;
    qv::test::PrivateDisplay display;
    std::unique_ptr<RunningProgram> program;
    QString main;
};

}  // namespace

// A data folder that only reads (the embedded database beside it still writes): start-up says so
// once, and the close names every settings file in one box.
TEST(SettingsFiles, ReadOnlyDataFolderIsToldAtStartAndOnceAtTheClose)
{
    QTemporaryDir dataHome;
    CreateTablesAsTheFirstStartDoes(dataHome.path());
    const QString folder = dataFolder(dataHome);
    QDir().mkpath(folder + "Temp");
    qv::test::ScratchMounts mounts;
    if (!mounts.readOnly(folder, {"Dta"}))
        GTEST_SKIP() << mounts.problem().toStdString();
    qv::test::PrivateDisplay display;
    ASSERT_TRUE(display.started());
    RunningProgram program(QV3_EXECUTABLE, {}, dataHome.path(), display.environment());
    ASSERT_TRUE(program.waitForMessage("Settings cannot be saved.", 60000)) << program.account();
    EXPECT_TRUE(program.waitForMessage(folder + ": " + systemReason(EROFS))) << program.account();
    pressInTheBox(display, "Return");
    ASSERT_FALSE(openTheMainWindow(program, display).isEmpty()) << program.account();
    expectOneBoxAtTheClose(program, display, folder, SettingsFiles, EROFS);
    EXPECT_EQ(program.errors.count("Settings cannot be saved."), 1) << program.account();
}

// The disk fills up while the program runs: the close names every settings file in one box, and
// each file it had stays whole.
TEST_F(OnASmallDisk, AFullDiskAtTheCloseIsToldInOneBox)
{
    const QByteArray systemIni = qv::test::FileBytes(folder + "AppSystem.ini");
    ASSERT_FALSE(systemIni.isEmpty());
    ASSERT_TRUE(qv::test::FillUp(folder));
    // An empty file still fits.
    expectOneBoxAtTheClose(*program, display, folder, SettingsFiles.mid(0, 4), ENOSPC);
    EXPECT_FALSE(program->errors.contains("Settings cannot be saved.")) << program->account();
    EXPECT_EQ(qv::test::FileBytes(folder + "AppSystem.ini"), systemIni);
}

namespace {

// A box of the program as standard error shows it: its heading, then its message up to the next
// start-up line or the end.
QString boxAfter(const QString &errors, const QString &heading)
{
    const qsizetype at = errors.indexOf(heading);
    return at < 0 ? QString() : errors.mid(at, 1000);
}

// The pages of a table's rows in the database file, read by SQLite's own account of its pages.
QList<int> RowPages(const QString &databaseFile, const QString &table)
{
    QList<int> pages;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "page-reader");
        db.setDatabaseName(databaseFile);
        db.setConnectOptions("QSQLITE_OPEN_READONLY");
        if (db.open()) {
            QSqlQuery query(db);
            query.prepare(
                "SELECT pageno FROM dbstat WHERE name = ? AND pagetype = 'leaf' "
                "ORDER BY pageno");
            query.addBindValue(table);
            if (query.exec())
                while (query.next()) pages << query.value(0).toInt();
        }
    }
    QSqlDatabase::removeDatabase("page-reader");
    return pages;
}

// Items enough for the table to span several pages of the file.
void StoreItems()
{
    QSqlQuery insert(qv::DataNexus->dbApp.connection());
    ASSERT_TRUE(
        insert.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
                    "INSERT INTO QVLabels (ItemCode, Description) "
                    "SELECT printf('%08d', i), 'Item number ' || i FROM n"))
        << insert.lastError().text().toStdString();
}

}  // namespace

// The items' first page in the file overwritten: as the main window reads its first items, the
// box says the database is damaged and how to put the last backup back, with SQLite's words as the
// detail, and no main window opens on the damaged data.
TEST(DatabaseFaults, DamagedDatabaseSaysToPutTheLastBackupBack)
{
    QTemporaryDir dataHome, backups;
    CreateTablesAsTheFirstStartDoes(dataHome.path(), StoreItems);
    const QString folder = dataFolder(dataHome);
    writeFile(folder + "AppSystem.ini", "[General]\nBackup Dir=" + backups.path().toUtf8() + "/\n");
    const QString database = folder + "Dta/Quorvel.db";
    const QList<int> pages = RowPages(database, "QVLabels");
    ASSERT_GE(pages.size(), 2);
    QByteArray bytes = qv::test::FileBytes(database);
    const int pageSize = 4096;
    bytes.replace(qsizetype(pages.first() - 1) * pageSize, pageSize, QByteArray(pageSize, 'Z'));
    ASSERT_TRUE(qv::test::WriteFileBytes(database, bytes));

    qv::test::PrivateDisplay display;
    ASSERT_TRUE(display.started());
    RunningProgram program(QV3_EXECUTABLE, {}, dataHome.path(), display.environment());
    AnswerTheLogin(program, display, "Return");
    // Told as the main window reads its first items.
    ASSERT_TRUE(program.waitForMessage("The database is damaged.", 90000)) << program.account();
    const QString box = boxAfter(program.errors, "The database is damaged.");
    EXPECT_TRUE(box.contains("copy \"Quorvel.db\" from the Backup Directory (" + backups.path() +
                             "/) over " + database))
        << box.toStdString();
    EXPECT_TRUE(box.contains("\r\rDetails: database disk image is malformed")) << box.toStdString();
    EXPECT_FALSE(program.errors.contains("An error occurred in the application."))
        << program.account();
    pressInTheBox(display, "Return");
    EXPECT_EQ(program.waitForExit(), StartNotCompleted) << program.account();
}

// The disk fills up while the program runs: posting a new item says the change was not saved and
// how to make room, with SQLite's words as the detail. The item typed stays, and once there is
// room it is posted again.
TEST_F(OnASmallDisk, AFullDiskAtPostSaysToFreeSomeSpace)
{
    // In the main window shown in English: the navigator's insert and post buttons and the
    // item's Description editor.
    const QPoint insertButton(138, 132);
    const QPoint postButton(198, 131);
    const QPoint descriptionEditor(245, 283);
    RunningProgram &program = *this->program;
    ASSERT_TRUE(qv::test::FillUp(folder));
    display.focus(main);
    const QPoint corner = display.windowPosition(main);
    display.click(corner + insertButton);
    ASSERT_TRUE(program.waitUntilIdle());
    display.click(corner + descriptionEditor);
    display.type("Pears");
    display.click(corner + postButton);
    ASSERT_TRUE(program.waitForMessage("The disk is full.")) << program.account();
    const QString box = boxAfter(program.errors, "The disk is full.");
    EXPECT_TRUE(box.contains("The change was not saved. Free some space on the disk that holds " +
                             folder + "Dta, then save the change again."))
        << box.toStdString();
    EXPECT_TRUE(box.contains("\r\rDetails: database or disk is full")) << box.toStdString();
    EXPECT_FALSE(program.errors.contains("An error occurred in the application."))
        << program.account();
    pressInTheBox(display, "Return");
    ASSERT_TRUE(QFile::remove(folder + "filler"));
    display.focus(main);
    display.click(corner + postButton);
    ASSERT_TRUE(program.waitUntilIdle());
    EXPECT_EQ(program.terminate(), 0) << program.account();
    EXPECT_EQ(program.errors.count("The disk is full."), 1) << program.account();
    QStringList descriptions;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "full-disk-reader");
        db.setDatabaseName(folder + "Dta/Quorvel.db");
        if (db.open()) {
            QSqlQuery query("SELECT Description FROM QVLabels", db);
            while (query.next()) descriptions << query.value(0).toString();
        }
    }
    QSqlDatabase::removeDatabase("full-disk-reader");
    EXPECT_EQ(descriptions, QStringList{"Pears"});
}

// A French workstation whose server cannot be reached: the question at start-up is French
// throughout, the client library's own words (in whatever language it speaks) only its detail.
TEST(DatabaseFaults, AnUnreachableServerIsAskedAboutInFrench)
{
    QTemporaryDir dataHome;
    // Nothing listens on port 1 of the loopback address.
    writeFile(dataFolder(dataHome) + "AppSystem.ini",
              "[General]\nLanguage=2\nSingle User=0\nServer Name=127.0.0.1:1\n");
    RunningProgram program(QV3_EXECUTABLE, {}, dataHome.path());
    ASSERT_TRUE(program.waitForMessage("Voulez-vous indiquer un autre serveur", 60000))
        << program.account();
    const QString heading = "Adresse du serveur\u00a0: 127.0.0.1:1\n";
    const QString box = boxAfter(program.errors, heading);
    ASSERT_FALSE(box.isEmpty()) << program.account();
    const QString message = box.mid(heading.size()).section('\n', 0, 0);
    EXPECT_TRUE(
        message.startsWith("Le serveur de base de données ne répond pas. Veuillez vérifier "
                           "que le serveur fonctionne"))
        << message.toStdString();
    const qsizetype details = message.indexOf("\r\rDétails\u00a0: ");
    ASSERT_GT(details, 0) << message.toStdString();
    EXPECT_FALSE(message.left(details).contains("127.0.0.1")) << message.toStdString();
    EXPECT_TRUE(message.mid(details).contains("127.0.0.1")) << message.toStdString();
    EXPECT_EQ(program.terminate(), StartNotCompleted) << program.account();
}
