#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

#include "framework/core/BoundedCall.h"
#include "framework/core/RegularFileRead.h"

using namespace qv;

namespace {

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

}  // namespace
