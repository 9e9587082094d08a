#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include <functional>
#include <future>

#include "framework/core/BoundedCall.h"
#include "framework/core/RegularFileRead.h"
#include "tests/support/ProcessMemory.h"
#include "tests/support/ScopedEnvironment.h"

using namespace qv;

namespace {

using namespace std::chrono_literals;

// A file of that size that takes no room on the disk.
QString SparseFile(const QTemporaryDir &dir, const char *name, qint64 size)
{
    QFile file(dir.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    EXPECT_TRUE(file.resize(size));
    return file.fileName();
}

TEST(RegularFileRead, OnlyRegularFilesAreReadAndEveryOtherKindIsNamed)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto write = [&](const char *name, const QByteArray &content) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return file.fileName();
    };
    QByteArray large(200000, 'x');
    large[123456] = 'y';
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.png"));
    // Nobody writes into the pipe: a read that waited for a writer would never return.
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("pipe.png")).constData(), 0600), 0);

    using O = TFileReadOutcome;
    const struct {
        const char *what;
        QString path;
        O outcome;
        QByteArray bytes;
    } cases[] = {
        {"file", write("logo.png", "picture bytes"), O::Read, "picture bytes"},
        {"large file", write("large.png", large), O::Read, large},
        {"empty file", write("empty.png", ""), O::Read, ""},
        {"missing", dir.filePath("missing.png"), O::Missing, ""},
        {"below a file", dir.filePath("logo.png/inner.png"), O::Missing, ""},
        {"folder", dir.filePath("folder.png"), O::Folder, ""},
        {"pipe", dir.filePath("pipe.png"), O::NotRegular, ""},
        {"device", "/dev/zero", O::NotRegular, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const TFileRead read = ReadRegularFileWithin(c.path, std::chrono::seconds(20));
        EXPECT_EQ(read.outcome, c.outcome);
        EXPECT_EQ(read.bytes, c.bytes);
    }
}

TEST(RegularFileRead, AFileLargerThanTheLimitIsRefusedFromItsSize)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = SparseFile(dir, "picture.png", 1000);
    const TFileRead within = ReadRegularFileWithin(path, 20s, std::nullopt, 1000);
    EXPECT_EQ(within.outcome, TFileReadOutcome::Read);
    EXPECT_EQ(within.bytes, QByteArray(1000, '\0'));

    const TFileRead above = ReadRegularFileWithin(path, 20s, std::nullopt, 999);
    EXPECT_EQ(above.outcome, TFileReadOutcome::Failed);
    EXPECT_EQ(above.error, qt_error_string(EFBIG));
    EXPECT_TRUE(above.bytes.isEmpty());
}

// A read left behind at its time limit stops at its next block, instead of filling memory with a
// file nobody waits for any more.
TEST(RegularFileRead, AReadLeftBehindStops)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString large = SparseFile(dir, "large.png", qint64(512) << 20);
    // The calling thread's worker is there before: the one left behind is the thread that ends.
    ASSERT_EQ(ReadRegularFileWithin(SparseFile(dir, "small.png", 10), 20s).outcome,
              TFileReadOutcome::Read);
    const qsizetype threads = test::ThreadCount();
    ASSERT_TRUE(test::ForgetPeakResident());
    const qint64 peakBefore = test::PeakResidentBytes();

    EXPECT_EQ(ReadRegularFileWithin(large, 1ms).outcome, TFileReadOutcome::TimedOut);
    const QDeadlineTimer deadline(60s);
    while (test::ThreadCount() >= threads && !deadline.hasExpired()) QThread::msleep(5);
    EXPECT_LT(test::ThreadCount(), threads);
    EXPECT_LT(test::PeakResidentBytes() - peakBefore, 64 << 20);
}

// Address space for the reading thread, not for a file of megabytes. The sanitizer's allocator
// reserves its space at start and keeps limits of its own instead.
void LimitAddressSpace()
{
#if !defined(__SANITIZE_ADDRESS__)
    rlimit limit{};
    getrlimit(RLIMIT_AS, &limit);
    limit.rlim_cur = rlim_t(test::ProcessStatusBytes("VmSize") + (32 << 20));
    setrlimit(RLIMIT_AS, &limit);
#endif
}

// Memory that runs out while a file is read, on the reading thread, is a failure with the
// system's reason, never the end of the program. Tried in a process of its own, in which no
// allocation of more than a few megabytes succeeds.
TEST(RegularFileRead, MemoryRunningOutIsAFailureNotTheEnd)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = SparseFile(dir, "picture.png", qint64(64) << 20);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
#if defined(__SANITIZE_ADDRESS__)
    // Taken from the options when the process starts.
    const test::ScopedEnvironment limited(
        "ASAN_OPTIONS", "detect_leaks=0:allocator_may_return_null=1:max_allocation_size_mb=16");
#endif
    EXPECT_EXIT(
        {
            LimitAddressSpace();
            const TFileRead read = ReadRegularFileWithin(path, 20s);
            std::_Exit(read.outcome == TFileReadOutcome::Failed &&
                               read.error == qt_error_string(ENOMEM)
                           ? 0
                           : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(CallWithin, ALateCallIsLeftOnItsThreadAndAQuickOneGivesItsResult)
{
    auto release = std::make_shared<std::promise<void>>();
    std::shared_future<void> released = release->get_future().share();
    const std::optional<int> late = CallWithin<int>(std::chrono::milliseconds(50), [released] {
        released.wait();
        return 1;
    });
    EXPECT_FALSE(late.has_value());
    release->set_value();

    EXPECT_EQ(CallWithin<int>(std::chrono::seconds(20), [] { return 2; }), 2);
}

TEST(CallWithin, CallsShareOneThreadUntilOneIsLate)
{
    const auto threadOfCall = [](std::function<void()> before = [] {}) {
        return CallWithin<pid_t>(std::chrono::milliseconds(200), [before] {
            before();
            return ::gettid();
        });
    };
    const std::optional<pid_t> first = threadOfCall();
    ASSERT_TRUE(first.has_value());
    EXPECT_NE(*first, ::gettid());
    EXPECT_EQ(threadOfCall(), first);
    EXPECT_EQ(threadOfCall(), first);

    // The late call keeps its thread; the calls after it run on another one, without waiting.
    auto release = std::make_shared<std::promise<void>>();
    std::shared_future<void> released = release->get_future().share();
    EXPECT_FALSE(threadOfCall([released] { released.wait(); }).has_value());
    const std::optional<pid_t> next = threadOfCall();
    ASSERT_TRUE(next.has_value());
    EXPECT_NE(*next, *first);
    EXPECT_EQ(threadOfCall(), next);
    release->set_value();
}

TEST(RegularFileRead, AFileWhoseStampIsKnownIsReadOnlyWhenItHasChanged)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("logo.png");
    const auto write = [](const QString &name, const QByteArray &content) {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(content), content.size());
    };
    const auto setModified = [&](std::time_t seconds) {
        const timespec times[2] = {{seconds, 0}, {seconds, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
    };
    const auto read = [&](const std::optional<TFileStamp> &known) {
        return ReadRegularFileWithin(path, std::chrono::seconds(20), known);
    };

    write(path, "first");
    setModified(1000000);
    const TFileRead first = read(std::nullopt);
    ASSERT_EQ(first.outcome, TFileReadOutcome::Read);
    EXPECT_EQ(first.bytes, "first");

    const TFileRead again = read(first.stamp);
    EXPECT_EQ(again.outcome, TFileReadOutcome::Unchanged);
    EXPECT_TRUE(again.bytes.isEmpty());
    EXPECT_EQ(again.stamp, first.stamp);

    const struct {
        const char *what;
        std::function<void()> change;
        QByteArray bytes;
    } changes[] = {
        // Same size: only the modification time tells the new content.
        {"rewritten in place",
         [&] {
             write(path, "other");
             setModified(1000001);
         },
         "other"},
        {"grown, same time",
         [&] {
             write(path, "longer");
             setModified(1000001);
         },
         "longer"},
        // Another file put in its place (a new inode) with the old size and time.
        {"replaced",
         [&] {
             write(dir.filePath("new.png"), "thirds");
             ASSERT_TRUE(QFile::remove(path));
             ASSERT_TRUE(QFile::rename(dir.filePath("new.png"), path));
             setModified(1000001);
         },
         "thirds"},
    };
    TFileStamp known = first.stamp;
    for (const auto &c : changes) {
        SCOPED_TRACE(c.what);
        c.change();
        const TFileRead changed = read(known);
        EXPECT_EQ(changed.outcome, TFileReadOutcome::Read);
        EXPECT_EQ(changed.bytes, c.bytes);
        EXPECT_NE(changed.stamp, known);
        known = changed.stamp;
    }
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_EQ(read(known).outcome, TFileReadOutcome::Missing);
}

}  // namespace
