/*
 * Drives the database backup through its progress window, its folder questions and its message
 * boxes, using an SQLite source of three one-column tables. The fixture builds that source, a
 * temporary folder and two recorders. RecordingMessageBoxes collects each box shown, and
 * ScriptedQuestions answers the create-folder and choose-folder questions with preset values while
 * logging what was asked. Tests call BackupDatabase or BackupApplicationDatabase, then read those
 * logs and the files on disk. A derived fixture opens the application database in the test's data
 * folder and checks that backup folders reaching that database through a link, hard link or bind
 * mount are refused while the database stays usable.
 */
#include "framework/core/SystemSettings.h"
#include "framework/db/DataNexus.h"
#include "framework/db/DatabaseBackup.h"
#include "framework/db/TableStore.h"
#include "framework/widgets/dialogs/TdlgProgress.h"
#include "framework/widgets/program/DatabaseBackupCommand.h"
#include "tests/support/BindMount.h"
#include "tests/support/EngineTestDatabase.h"
#include "tests/support/RecordingMessageBoxes.h"
#include "tests/support/ScreenshotFolder.h"
#include "tests/support/TempDataDir.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

#include <functional>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace qv {
namespace {

// Answers the backup's questions for as long as it lives: the constructor registers it and the
// destructor unregisters it, so a fixture member covers exactly one test.
class ScriptedQuestions : public TBackupQuestions {
public:
    ScriptedQuestions() { SetBackupQuestions(this); }
    ~ScriptedQuestions() override { SetBackupQuestions(nullptr); }

    Answer askCreateFolder(const QString &question) override
    {
        // Each create-folder question is logged, so a test can count how often it was asked and
        // read the text.
        asked.append(question);
        return createAnswer;
    }
    QString chooseFolder(const QString &suggested) override
    {
        // The folder offered is logged and chosen is returned; chosen stays empty until a test
        // sets it.
        suggestions.append(suggested);
        return chosen;
    }

    QStringList asked;
    QStringList suggestions;
    // Yes by default, so the create-folder question is accepted unless a test sets another answer.
    Answer createAnswer = Answer::Yes;
    QString chosen;
};

QString labelText(const QWidget &window, const char *name)
{
    // The named child must exist, since findChild returns nullptr for a missing one.
    return window.findChild<QLabel *>(name)->text();
}

int barValue(const QWidget &window, const char *name)
{
    return window.findChild<QProgressBar *>(name)->value();
}

// A table of one integer column, with its stored definition.
TTableDef CodeTable(const QString &name)
{
    return {name, QString(), {{"Code", QString(), TFieldKind::Int32, 10, 0, {}, false}}, {}};
}

class BackupWindowTest : public testing::Test {
protected:
    // Creates Formats, Items and Sessions and puts two rows in Items; these three are the tables
    // the summaries count as processed. A failed ASSERT here ends SetUp, and gtest then skips the
    // test body.
    void SetUp() override
    {
        ASSERT_TRUE(m_source.ready()) << qPrintable(m_source.error());
        for (const char *name : {"Formats", "Items", "Sessions"}) {
            QString error;
            ASSERT_TRUE(CreateTable(source(), CodeTable(name), error)) << qPrintable(error);
        }
        QSqlQuery query(source().connection());
        ASSERT_TRUE(query.exec("INSERT INTO Items (Code) VALUES (1), (2)"));
    }

    TDatabase &source() { return m_source.database(); }
    QString backupFile(const QString &folder) const { return BackupDatabasePath(folder); }

    test::EngineTestDatabase m_source{TEngine::SQLite, "qv_backup_window_source"};
    QTemporaryDir m_folder;
    test::RecordingMessageBoxes m_boxes;
    ScriptedQuestions m_questions;
};

TEST_F(BackupWindowTest, ThreeTablesShowTheirCountsAndBars)
{
    // Three tables are announced. Each step opens one table and reports 40 of its own progress;
    // then the action label, the counter label and both bars are read by object name. The overall
    // bar rises from step to step (25, 37, 50) while the detail bar shows the 40 passed in.
    TdlgProgress progress(nullptr, "/srv/backup/", 3);
    EXPECT_EQ(progress.windowTitle(), "Backup");
    EXPECT_EQ(labelText(progress, "Label1"), "Backup Directory: /srv/backup/");
    const struct {
        const char *table;
        const char *counter;
        int overall;
    } steps[] = {{"Formats", "Processing Table 1 of 8", 25},
                 {"Items", "Processing Table 2 of 8", 37},
                 {"Sessions", "Processing Table 3 of 8", 50}};
    for (const auto &step : steps) {
        progress.afterTableOpen(step.table);
        progress.tableProgress(40);
        EXPECT_EQ(labelText(progress, "laAction"), QString("Backing up Table ") + step.table);
        EXPECT_EQ(labelText(progress, "lbProgress"), step.counter);
        EXPECT_EQ(barValue(progress, "pbPercentComplete"), step.overall);
        EXPECT_EQ(barValue(progress, "pbDetail"), 40);
    }
}

TEST_F(BackupWindowTest, MissingFolderIsCreatedOnlyOnYes)
{
    const QString folder = m_folder.filePath("new/deeper/backup/");
    // Each No or Cancel leaves the folder uncreated and shows no box. Only the later Yes run
    // creates the whole chain new/deeper/backup and writes the backup file.
    for (auto answer : {TBackupQuestions::Answer::No, TBackupQuestions::Answer::Cancel}) {
        m_questions.createAnswer = answer;
        BackupDatabase(source(), folder);
        EXPECT_FALSE(QDir(m_folder.filePath("new")).exists());
        EXPECT_TRUE(m_boxes.boxes.empty());
    }
    m_questions.createAnswer = TBackupQuestions::Answer::Yes;
    BackupDatabase(source(), folder);

    // One question per call: the No, Cancel and Yes runs each ask once, giving 3. The first text
    // names the folder exactly as passed.
    ASSERT_EQ(m_questions.asked.size(), 3);
    EXPECT_EQ(m_questions.asked[0],
              "Directory " + folder +
                  " does not exist, do you want to create this directory? (You should reply No if "
                  "the server does not run on this machine, as creating the directory only works "
                  "locally.)");
    EXPECT_TRUE(QFile::exists(backupFile(folder)));
    // The successful run shows a single information box whose summary counts the 3 fixture tables,
    // with 0 elapsed minutes for a run this short.
    ASSERT_EQ(m_boxes.boxes.size(), 1u);
    EXPECT_EQ(m_boxes.boxes[0].type, TMsgDlgType::Information);
    EXPECT_TRUE(
        m_boxes.boxes[0].message.startsWith("\n3 tables successfully processed.\n"
                                            "Total time elapsed 0 minutes "))
        << qPrintable(m_boxes.boxes[0].message);
}

// The summary says whether a previous backup is still there: with none, nothing was kept.
TEST_F(BackupWindowTest, FailingTableIsListedFirstAndTheOthersStillCopied)
{
    QSqlQuery query(source().connection());
    // Adds a fourth table, Loose, whose copy fails. The summary names it first, still counts the 3
    // other tables, and no backup file is written.
    ASSERT_TRUE(query.exec("CREATE TABLE Loose (a)"));
    BackupDatabase(source(), m_folder.path());
    ASSERT_EQ(m_boxes.boxes.size(), 1u);
    const QString summary = m_boxes.boxes[0].message;
    EXPECT_TRUE(summary.startsWith("\nTable Loose triggered an exception during operation: "))
        << qPrintable(summary);
    EXPECT_TRUE(summary.contains("\n\n3 tables successfully processed.\n")) << qPrintable(summary);
    EXPECT_TRUE(summary.endsWith("Not every table could be copied: no backup was made.\n"))
        << qPrintable(summary);
    EXPECT_FALSE(QFile::exists(backupFile(m_folder.path())));

    // A file already at the backup path plays an earlier backup. After a second failing run its
    // bytes must be unchanged, and the summary must say it was kept.
    const QByteArray previous = "the backup of last week";
    QFile old(backupFile(m_folder.path()));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly) && old.write(previous) == previous.size());
    old.close();
    BackupDatabase(source(), m_folder.path());
    ASSERT_EQ(m_boxes.boxes.size(), 2u);
    EXPECT_TRUE(m_boxes.boxes[1].message.endsWith(
        "Not every table could be copied: the previous backup was kept.\n"))
        << qPrintable(m_boxes.boxes[1].message);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), previous);
}

// While the backup runs, its window is the modal one: other windows take no input, a second
// backup is not started and the window does not close.
TEST_F(BackupWindowTest, ProgressWindowHoldsTheProgramWhileItRuns)
{
    QLineEdit otherWindow;
    otherWindow.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&otherWindow));
    // checked lets the timer's checks run once; it is set before the nested backup call, so a
    // timeout during that call returns at once.
    bool checked = false;
    QTimer during;
    // With interval 0 the timer fires whenever events are processed during BackupDatabase. The
    // lambda returns until the progress window is the active modal widget.
    during.setInterval(0);
    QObject::connect(&during, &QTimer::timeout, [&] {
        auto *progress = dynamic_cast<TdlgProgress *>(QApplication::activeModalWidget());
        if (!progress || checked)
            return;
        checked = true;
        EXPECT_EQ(progress->windowModality(), Qt::ApplicationModal);
        EXPECT_FALSE(progress->close());
        QTest::keyClick(otherWindow.windowHandle(), Qt::Key_X);
        // A second backup, to a missing folder, would ask the create-folder question if it
        // started; the empty asked list afterwards shows it did not.
        BackupDatabase(source(), m_folder.filePath("second/"));
    });
    during.start();
    BackupDatabase(source(), m_folder.path());
    during.stop();

    EXPECT_TRUE(checked);
    // The key click must not have reached the other window, only the first backup's summary box
    // appears, and no modal window is left open.
    EXPECT_EQ(otherWindow.text(), "");
    EXPECT_TRUE(m_questions.asked.isEmpty());
    EXPECT_EQ(m_boxes.boxes.size(), 1u);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// A folder the backup cannot write into (a write-protected stick, a folder of another user) is
// told as the backup's own error with the system's reason, not as a program error, and the
// progress window is gone.
TEST_F(BackupWindowTest, FolderThatCannotBeWrittenIsToldAsTheBackupsError)
{
    // Nobody, not even root, may create a file there.
    const QString folder = "/proc/sys/";
    // The backup must report the failure itself rather than let an exception out. Its message
    // starts with the folder and leaves out the word database.
    EXPECT_NO_THROW(BackupDatabase(source(), folder));
    ASSERT_EQ(m_boxes.boxes.size(), 1u);
    EXPECT_EQ(m_boxes.boxes[0].type, TMsgDlgType::Error);
    EXPECT_EQ(m_boxes.boxes[0].heading, "Backup");
    EXPECT_TRUE(m_boxes.boxes[0].message.startsWith("No backup could be made in /proc/sys/: "))
        << qPrintable(m_boxes.boxes[0].message);
    EXPECT_FALSE(m_boxes.boxes[0].message.contains("database"))
        << qPrintable(m_boxes.boxes[0].message);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(BackupWindowTest, FolderFromAnotherSystemAsksWhereToBackUp)
{
    test::TempDataDir data;
    // BackupDir is global, so it is saved here and put back at the end.
    const QString saved = AppSystemSettings.BackupDir;
    AppSystemSettings.BackupDir = "D:\\Backup\\";
    // A drive-letter path is not used as is: the user is offered the home folder with a trailing
    // slash. chosen is still empty, and that answer ends the backup with no box.
    BackupApplicationDatabase();
    EXPECT_EQ(m_questions.suggestions, QStringList({QDir::homePath() + "/"}));
    EXPECT_TRUE(m_boxes.boxes.empty());

    // The chosen folder is the live data folder: refused before anything is written.
    m_questions.chosen = DataDir + "Dta";
    BackupApplicationDatabase();
    ASSERT_EQ(m_boxes.boxes.size(), 1u);
    EXPECT_EQ(m_boxes.boxes[0].type, TMsgDlgType::Error);
    EXPECT_FALSE(QFile::exists(backupFile(DataDir + "Dta")));
    AppSystemSettings.BackupDir = saved;
}

// The application database of a single-user installation in a data folder of the test's own,
// which the user may reach through a second name.
class BackupBesideTheLiveDatabase : public BackupWindowTest {
protected:
    void SetUp() override
    {
        // Base SetUp runs first, so the source tables exist. Then this fixture's nexus becomes the
        // global DataNexus, the application database QV3 is connected and opened, and Items is
        // created in it so expectRefused has a table to insert into. The live file's inode is read
        // last, once the file exists.
        BackupWindowTest::SetUp();
        DataNexus = &m_nexus;
        ASSERT_TRUE(ConnectDatabase(m_nexus.dbApp, QStringLiteral("QV3"), true));
        ASSERT_TRUE(OpenAppDatabase(m_nexus.dbApp));
        QString error;
        ASSERT_TRUE(CreateTable(m_nexus.dbApp, CodeTable("Items"), error)) << qPrintable(error);
        m_liveInode = inode(liveFile());
    }
    void TearDown() override
    {
        // Resets the globals that SetUp and the tests changed, so the next test sees neither this
        // fixture's nexus nor its backup folder.
        DataNexus = nullptr;
        AppSystemSettings = TAppSystemSettings();
    }

    static QString liveFile() { return DataDir + "Dta/" + SingleUserDatabaseFile; }
    static ino_t inode(const QString &path)
    {
        struct stat status {};
        // Gives 0 when stat fails, so a removed live file compares unequal to the inode saved in
        // SetUp, as does a different file put under the same name.
        return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_ino : 0;
    }

    // The backup to the folder is refused before anything is written, and the program goes on
    // saving to the database it has open.
    void expectRefused(const QString &folder)
    {
        // boxes is cleared so that the single box counted is this call's. The inode check shows
        // the live file was neither replaced nor removed, and the insert shows its open connection
        // still writes.
        SCOPED_TRACE(folder.toStdString());
        m_boxes.boxes.clear();
        AppSystemSettings.BackupDir = folder;
        BackupApplicationDatabase();
        ASSERT_EQ(m_boxes.boxes.size(), 1u);
        EXPECT_EQ(m_boxes.boxes[0].type, TMsgDlgType::Error);
        EXPECT_TRUE(m_boxes.boxes[0].message.startsWith("The backup cannot go to " + folder + ": "))
            << qPrintable(m_boxes.boxes[0].message);
        EXPECT_EQ(inode(liveFile()), m_liveInode);
        QSqlQuery save(m_nexus.dbApp.connection());
        EXPECT_TRUE(save.exec("INSERT INTO Items (Code) VALUES (1)"))
            << qPrintable(save.lastError().text());
    }

    test::TempDataDir m_data;
    TDataNexus m_nexus;
    ino_t m_liveInode = 0;
};

TEST_F(BackupBesideTheLiveDatabase, DatabaseFolderReachedThroughABindMountIsRefused)
{
    // Makes the live data folder reachable a second time under the temporary folder; when the
    // mount cannot be made, the test is skipped with the helper's reason.
    test::BindMount shared(DataDir + "Dta", m_folder.filePath("shared"));
    if (!shared.made())
        GTEST_SKIP() << qPrintable(shared.reason());
    expectRefused(m_folder.filePath("shared/"));
    // A folder below the mount point still reaches the data folder and must be refused too.
    expectRefused(m_folder.filePath("shared/deeper/"));
}

TEST_F(BackupBesideTheLiveDatabase, DatabaseReachedThroughALinkOrAHardLinkIsRefused)
{
    // A symbolic link naming the data folder.
    ASSERT_TRUE(QFile::link(DataDir + "Dta", m_folder.filePath("linked")));
    expectRefused(m_folder.filePath("linked/"));

    const QString hardLinked = m_folder.filePath("hard-linked/");
    ASSERT_TRUE(QDir().mkpath(hardLinked));
    // The backup path in an ordinary folder is made a hard link to the live file, so both names
    // share one inode; the final check shows that name still points at the live file.
    ASSERT_EQ(::link(QFile::encodeName(liveFile()).constData(),
                     QFile::encodeName(BackupDatabasePath(hardLinked)).constData()),
              0);
    expectRefused(hardLinked);
    EXPECT_EQ(inode(BackupDatabasePath(hardLinked)), m_liveInode);
}

TEST_F(BackupWindowTest, Screenshot)
{
    test::ScreenshotFolder shots;
    // Twelve tables are announced, two are opened and the second stands at 64 percent; finish ends
    // the window after the picture is saved.
    TdlgProgress progress(nullptr, "/home/shop/Backup/", 12);
    progress.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&progress));
    progress.afterTableOpen("LabelFormats");
    progress.afterTableOpen("Items");
    progress.tableProgress(64);
    ASSERT_TRUE(progress.grab().save(shots.path("backup-progress.png")));
    progress.finish();
}

}  // namespace
}  // namespace qv
