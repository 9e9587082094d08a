#include "framework/core/BackupFolder.h"
#include "framework/core/BackupSummary.h"
#include "tests/support/BindMount.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <unistd.h>

namespace qv {
namespace {

TEST(BackupFolderTest, WindowsAndRelativePathsAreNoFolderHere)
{
    QTemporaryDir temporary;
    QFile file(temporary.filePath("plain-file"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const struct {
        QString folder;
        bool usable;
    } cases[] = {
        {"D:\\Backup\\", false},
        {"C:\\", false},
        {"", false},
        {"Backup/", false},
        {"/srv/shop\\backup", false},
        {temporary.filePath("plain-file"), false},
        {temporary.path() + "/", true},
        {temporary.filePath("not/yet/made/"), true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsUsableBackupFolder(c.folder), c.usable) << qPrintable(c.folder);
    EXPECT_TRUE(IsUsableBackupFolder(DefaultBackupFolder()));
}

TEST(BackupFolderTest, TheDataFolderAndFoldersInsideItAreTold)
{
    QTemporaryDir temporary;
    const QString data = temporary.filePath("data/");
    ASSERT_TRUE(QDir().mkpath(data + "Dta"));
    ASSERT_TRUE(QFile::link(temporary.filePath("data"), temporary.filePath("link-to-data")));
    const struct {
        QString folder;
        bool inside;
    } cases[] = {
        {data, true},
        {temporary.filePath("data"), true},
        {data + "Dta/", true},
        {data + "new/deeper/", true},
        {temporary.filePath("link-to-data/Dta"), true},
        {temporary.filePath("data/../data/x"), true},
        {temporary.filePath("data-backup/"), false},
        {temporary.path() + "/", false},
        {temporary.filePath("elsewhere/"), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LiesInsideFolder(c.folder, data), c.inside) << qPrintable(c.folder);
}

// A bind mount shows the data folder at a second place that no path leads back from.
TEST(BackupFolderTest, TheDataFolderReachedThroughABindMountIsTold)
{
    QTemporaryDir temporary;
    const QString data = temporary.filePath("data/");
    ASSERT_TRUE(QDir().mkpath(data + "Dta"));
    ASSERT_TRUE(QDir().mkpath(temporary.filePath("elsewhere")));
    test::BindMount mounted(data, temporary.filePath("mounted"));
    if (!mounted.made())
        GTEST_SKIP() << qPrintable(mounted.reason());
    const struct {
        QString folder;
        bool inside;
    } cases[] = {
        {temporary.filePath("mounted"), true},
        {temporary.filePath("mounted/Dta/"), true},
        {temporary.filePath("mounted/new/deeper/"), true},
        {temporary.filePath("elsewhere/"), false},
        {temporary.path() + "/", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LiesInsideFolder(c.folder, data), c.inside) << qPrintable(c.folder);
}

TEST(BackupFolderTest, EveryNameOfTheDatabaseFileIsTheSameFile)
{
    QTemporaryDir temporary;
    const QString database = temporary.filePath("Quorvel.db");
    QFile file(database);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("live") == 4);
    file.close();
    ASSERT_TRUE(QFile::copy(database, temporary.filePath("copy.db")));
    ASSERT_EQ(::link(QFile::encodeName(database).constData(),
                     QFile::encodeName(temporary.filePath("hard-link.db")).constData()),
              0);
    ASSERT_TRUE(QFile::link(database, temporary.filePath("symbolic-link.db")));
    const struct {
        QString path;
        bool same;
    } cases[] = {
        {database, true},
        {temporary.filePath("hard-link.db"), true},
        {temporary.filePath("symbolic-link.db"), true},
        {temporary.filePath("copy.db"), false},
        {temporary.filePath("missing.db"), false},
        {temporary.path(), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsSameFile(c.path, database), c.same) << qPrintable(c.path);
    EXPECT_FALSE(IsSameFile(temporary.filePath("missing.db"), temporary.filePath("missing.db")));
}

TEST(BackupSummaryTest, ElapsedTimeRoundsTheSecondsOfTheLastMinute)
{
    const struct {
        qint64 milliseconds;
        const char *text;
    } cases[] = {
        {59600, "Total time elapsed 0 minutes 60 seconds"},
        {61000, "Total time elapsed 1 minutes 1 seconds"},
        {0, "Total time elapsed 0 minutes 0 seconds"},
        {125400, "Total time elapsed 2 minutes 5 seconds"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ElapsedTimeText(c.milliseconds), c.text) << c.milliseconds;
}

TEST(BackupSummaryTest, FailuresComeFirstAndOnlyRealSuccessesAreCounted)
{
    TBackupSummary allFailed;
    allFailed.addFailure("Items", "disk full");
    allFailed.addFailure("Formats", "no definition");
    EXPECT_EQ(allFailed.text(0, TBackupEnd::PreviousKept, 61000),
              "\nTable Items triggered an exception during operation: disk full\n"
              "\nTable Formats triggered an exception during operation: no definition\n"
              "\n0 tables successfully processed.\n"
              "Total time elapsed 1 minutes 1 seconds\n"
              "Not every table could be copied: the previous backup was kept.\n");

    EXPECT_EQ(TBackupSummary().text(3, TBackupEnd::Replaced, 59600),
              "\n3 tables successfully processed.\nTotal time elapsed 0 minutes 60 seconds\n");
}

}  // namespace
}  // namespace qv
