/*
 * Drives the main window's backup commands. The Backup Data Files button toggles the folder
 * chooser and the Start Backup button, and an edit in the chooser is written straight into
 * AppSystemSettings.BackupDir. Start Backup copies the tables that BackupTableNames lists for the
 * program database into an SQLite file inside the chosen folder. The test compares the table lists
 * and each table's row count between the two databases and reads the single message box.
 */
#include "tests/labels/main/MainWindowFixture.h"

#include "framework/db/DatabaseBackup.h"

#include <QComboBox>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QToolButton>

namespace qv::test {
namespace {

class MainBackupCommands : public MainWindowFixture {
protected:
    QToolButton *button(const char *name) const
    {
        // Looks up a tool button by its object name; the result is null when there is none.
        return window->findChild<QToolButton *>(QLatin1String(name));
    }
    QComboBox *folderChooser() const
    {
        return window->findChild<QComboBox *>(QStringLiteral("edBackupDirectory"));
    }

    // Counts a table's rows on the given database, quoting the table name for that database. It
    // returns -1 when no row comes back, and a failed statement is also reported as a test
    // failure.
    static qint64 rowCount(TDatabase &db, const QString &table)
    {
        QSqlQuery query(db.connection());
        EXPECT_TRUE(query.exec("SELECT count(*) FROM " + db.quoteIdentifier(table)));
        return query.next() ? query.value(0).toLongLong() : -1;
    }
};

TEST_F(MainBackupCommands, BackupDataFilesShowsTheFolderAndStartAndPressedAgainHidesThem)
{
    AppSystemSettings.BackupDir = "/srv/shop/backup/";
    openWindow().show();
    EXPECT_TRUE(button("btnStartBackup")->isHidden());
    // The chooser's container is shown and hidden along with the Start button.
    EXPECT_TRUE(folderChooser()->parentWidget()->isHidden());

    button("btnBackupDataFiles")->click();
    EXPECT_FALSE(button("btnStartBackup")->isHidden());
    EXPECT_FALSE(folderChooser()->parentWidget()->isHidden());
    EXPECT_EQ(folderChooser()->currentText(), "/srv/shop/backup/");

    // Typing in the chooser updates the setting without any further step.
    folderChooser()->setEditText("/srv/other/");
    EXPECT_EQ(AppSystemSettings.BackupDir, "/srv/other/");

    button("btnBackupDataFiles")->click();
    EXPECT_TRUE(button("btnStartBackup")->isHidden());
    EXPECT_TRUE(folderChooser()->parentWidget()->isHidden());
}

TEST_F(MainBackupCommands, StartBackupCopiesEveryTableOfTheProgramAndHidesTheControls)
{
    storeItem("A-1", "Apples");
    storeItem("B-2", "Bananas");
    QTemporaryDir backupFolder;
    // The folder is stored with a trailing slash, as in the first test.
    AppSystemSettings.BackupDir = backupFolder.path() + "/";
    openWindow().show();
    button("btnBackupDataFiles")->click();
    button("btnStartBackup")->click();

    ASSERT_EQ(boxes.boxes.size(), 1u);
    // The report starts with a line break, and no line of it names a single table.
    EXPECT_TRUE(boxes.boxes[0].message.startsWith("\n")) << qPrintable(boxes.boxes[0].message);
    EXPECT_FALSE(boxes.boxes[0].message.contains("Table ")) << qPrintable(boxes.boxes[0].message);
    EXPECT_TRUE(button("btnStartBackup")->isHidden());

    TDatabase backup("qv_main_backup_copy");
    // The copy is opened as its own SQLite connection at the path BackupDatabasePath gives for the
    // folder.
    backup.configureSQLite(BackupDatabasePath(backupFolder.path()));
    QString error;
    ASSERT_TRUE(backup.open(error)) << qPrintable(error);
    const QStringList tables = BackupTableNames(nexus->dbApp);
    ASSERT_FALSE(tables.isEmpty());
    EXPECT_EQ(BackupTableNames(backup), tables);
    // The report's first line counts the tables copied; with the tables that BackupTableNames
    // lists it reads "<n> tables successfully processed.".
    EXPECT_TRUE(boxes.boxes[0].message.startsWith(
        QStringLiteral("\n%1 tables successfully processed.\n").arg(tables.size())));
    for (const QString &table : tables)
        EXPECT_EQ(rowCount(backup, table), rowCount(nexus->dbApp, table)) << qPrintable(table);
}

}  // namespace
}  // namespace qv::test
