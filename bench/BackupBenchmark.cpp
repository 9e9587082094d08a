// The database backup on a million items, beside each engine's own copying tool on the same
// tables in the same run: SQLite's online backup of the whole file, and pg_dump of the tables
// (plain SQL to a file, as a shop would keep it).
//
//   backup_benchmark            (QV_TEST_PG_DIR names a running test cluster for PostgreSQL)
//
// QV_BENCH_ROWS sets the item count (default 1000000); QV_BENCH_DIR keeps the SQLite file.

#include "bench/BenchmarkDatabase.h"
#include "framework/db/DatabaseBackup.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using namespace qv;

class SilentEvents : public TBackupEvents {
public:
    void afterTableOpen(const QString &) override {}
    void tableProgress(int) override {}
    void reportError(const QString &table, const QString &message) override
    {
        std::fprintf(stderr, "table %s failed: %s\n", qPrintable(table), qPrintable(message));
    }
};

double seconds(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e9;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void ourBackup(TDatabase &source, const QString &folder)
{
    SilentEvents events;
    if (!BackupDatabaseTo(source, folder, events).replaced)
        throw std::runtime_error("the backup did not complete");
}

void sqliteOnlineBackup(const QString &sourcePath, const QString &targetPath)
{
    QFile::remove(targetPath);
    sqlite3 *source = nullptr;
    sqlite3 *target = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(sourcePath).constData(), &source, SQLITE_OPEN_READONLY,
                        nullptr) != SQLITE_OK ||
        sqlite3_open(QFile::encodeName(targetPath).constData(), &target) != SQLITE_OK)
        throw std::runtime_error("cannot open the files");
    sqlite3_backup *backup = sqlite3_backup_init(target, "main", source, "main");
    const int step = backup ? sqlite3_backup_step(backup, -1) : SQLITE_ERROR;
    sqlite3_backup_finish(backup);
    sqlite3_close(source);
    sqlite3_close(target);
    if (step != SQLITE_DONE)
        throw std::runtime_error("the online backup failed");
}

void pgDump(const QString &databaseName, const QString &targetPath)
{
    QProcess dump;
    dump.start(QStringLiteral("pg_dump"), {"-h", test::PostgresTestServer::host(), "-p",
                                           QString::number(test::PostgresTestServer::port()), "-U",
                                           test::PostgresTestServer::user(), "-t", "\"QVLabels\"",
                                           "-t", "qv_table_defs", "-f", targetPath, databaseName});
    if (!dump.waitForFinished(-1) || dump.exitCode() != 0)
        throw std::runtime_error(dump.readAllStandardError().toStdString());
}

void report(const char *engine, const char *reference, int rows, const std::vector<double> &ours,
            const std::vector<double> &theirs)
{
    const double a = median(ours);
    const double b = median(theirs);
    std::printf("%-10s %9d items: backup %7.2f s   %-22s %7.2f s   ratio %.2f\n", engine, rows, a,
                reference, b, a / b);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const int rows = qEnvironmentVariableIntValue("QV_BENCH_ROWS") > 0
                         ? qEnvironmentVariableIntValue("QV_BENCH_ROWS")
                         : 1000000;
    constexpr int Runs = 3;
    try {
        QTemporaryDir folder;
        {
            bench::LabelsDatabase items(TEngine::SQLite, rows);
            const QString sourcePath = items.database().connection().databaseName();
            std::vector<double> ours;
            std::vector<double> theirs;
            // Side by side, in turns, so that a load on the machine falls on both.
            for (int run = 0; run < Runs; ++run) {
                ours.push_back(seconds([&] { ourBackup(items.database(), folder.path()); }));
                theirs.push_back(seconds(
                    [&] { sqliteOnlineBackup(sourcePath, folder.filePath("online-backup.db")); }));
            }
            report("SQLite", "SQLite online backup", rows, ours, theirs);
        }
        if (bench::LabelsDatabase::postgresAvailable()) {
            bench::LabelsDatabase items(TEngine::PostgreSQL, rows);
            const QString name = items.database().connection().databaseName();
            std::vector<double> ours;
            std::vector<double> theirs;
            for (int run = 0; run < Runs; ++run) {
                ours.push_back(seconds([&] { ourBackup(items.database(), folder.path()); }));
                theirs.push_back(seconds([&] { pgDump(name, folder.filePath("dump.sql")); }));
            }
            report("PostgreSQL", "pg_dump", rows, ours, theirs);
        }
    } catch (const std::exception &failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        return 1;
    }
    return 0;
}
