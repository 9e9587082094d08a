#include "framework/db/DatabaseBackup.h"
#include "framework/db/TableStore.h"
#include "tests/support/EngineTestDatabase.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <atomic>
#include <cstdarg>
#include <cstring>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Opens below this folder are noted while watching is set; both are set from the test only.
std::atomic<bool> watching = false;
char watchedFolder[4096];
std::mutex notedMutex;
std::vector<std::pair<std::string, int>> noted;

}  // namespace

// Every open of this test program comes here, those of the libraries under test (linked in) and
// of the shared ones alike, and goes on to the system unchanged. Its path and flags are noted when
// it is below the watched folder.
extern "C" int open(const char *path, int flags, ...)
{
    mode_t mode = 0;
    if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {
        va_list arguments;
        va_start(arguments, flags);
        mode = va_arg(arguments, mode_t);
        va_end(arguments);
    }
    if (watching && std::strncmp(path, watchedFolder, std::strlen(watchedFolder)) == 0) {
        const std::lock_guard lock(notedMutex);
        noted.emplace_back(path, flags);
    }
    return int(::syscall(SYS_openat, AT_FDCWD, path, flags, mode));
}

namespace qv {
namespace {

class NoEvents : public TBackupEvents {
public:
    void afterTableOpen(const QString &) override {}
    void tableProgress(int) override {}
    void reportError(const QString &, const QString &) override {}
};

// The program starts other programs (a mail program, itself again) while a backup may run on
// another thread: a descriptor of the backup they inherited would keep its file open in them.
TEST(BackupDescriptors, EveryDescriptorTheBackupOpensClosesOnExec)
{
    test::EngineTestDatabase source(TEngine::SQLite, "qv_backup_descriptors_source");
    ASSERT_TRUE(source.ready()) << qPrintable(source.error());
    const TTableDef items{
        QStringLiteral("Items"),
        QString(),
        {{QStringLiteral("ItemNo"), QString(), TFieldKind::AutoInc, 10, 0, {}, false},
         {QStringLiteral("Code"), QString(), TFieldKind::ShortString, 10, 0, {}, false}},
        {{QStringLiteral("Code"), false, {{QStringLiteral("Code"), TTextCollation::None, false}}}}};
    QString error;
    ASSERT_TRUE(CreateTable(source.database(), items, error)) << qPrintable(error);
    QSqlQuery fill(source.database().connection());
    ASSERT_TRUE(fill.exec("INSERT INTO Items (Code) VALUES ('A'), ('B')"));

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QByteArray watched = QFile::encodeName(folder.path());
    ASSERT_LT(size_t(watched.size()), sizeof watchedFolder);
    std::strcpy(watchedFolder, watched.constData());
    NoEvents events;
    watching = true;
    const TBackupResult result = BackupDatabaseTo(source.database(), folder.path(), events);
    watching = false;
    EXPECT_TRUE(result.replaced);

    const std::lock_guard lock(notedMutex);
    EXPECT_FALSE(noted.empty());
    for (const auto &[path, flags] : noted) EXPECT_NE(flags & O_CLOEXEC, 0) << path;
}

}  // namespace
}  // namespace qv
