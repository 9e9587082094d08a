#include <gtest/gtest.h>

#include "framework/core/AtomicFile.h"
#include "tests/support/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

using namespace qv;

namespace {

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

mode_t ModeOf(const QString &path)
{
    struct stat status {};
    stat(QFile::encodeName(path).constData(), &status);
    return status.st_mode & 07777;
}

class UmaskScope {
public:
    explicit UmaskScope(mode_t mask) : m_saved(umask(mask)) {}
    ~UmaskScope() { umask(m_saved); }

private:
    mode_t m_saved;
};

// Writes its file the way some libraries do: a file of its own made under the name, private to
// the owner.
bool WritePrivateFile(const QString &path, QString &error)
{
    QFile::remove(path);
    QFile file(path);
    const bool written = file.open(QIODevice::WriteOnly) && file.write("made by a library") > 0 &&
                         file.flush() && file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    error = file.errorString();
    return written;
}

}  // namespace

TEST(AtomicFile, NewFilesFollowTheUmaskAndReplacedOnesKeepTheirMode)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("out.txt");
    QString error;
    for (const mode_t mask : {mode_t(022), mode_t(027), mode_t(077)}) {
        QFile::remove(path);
        const UmaskScope scope(mask);
        ASSERT_TRUE(WriteFileAtomically(path, QByteArray("text"), error)) << error.toStdString();
        EXPECT_EQ(ModeOf(path), 0666 & ~mask) << std::oct << mask;
        QFile::remove(path);
        ASSERT_TRUE(WriteFileAtomically(path, WritePrivateFile, error)) << error.toStdString();
        EXPECT_EQ(ModeOf(path), 0666 & ~mask) << std::oct << mask;
    }

    const UmaskScope scope(022);
    chmod(QFile::encodeName(path).constData(), 0640);
    ASSERT_TRUE(WriteFileAtomically(path, QByteArray("again"), error));
    EXPECT_EQ(ModeOf(path), mode_t(0640));
    EXPECT_EQ(ReadAll(path), "again");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"out.txt"});
}

TEST(AtomicFile, ALinkStaysAndItsFileIsReplaced)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("real.ini");
    const QString link = dir.filePath("link.ini");
    QString error;
    ASSERT_TRUE(WriteFileAtomically(target, QByteArray("old"), error));
    ASSERT_TRUE(QFile::link(target, link));
    ASSERT_TRUE(WriteFileAtomically(link, QByteArray("new"), error)) << error.toStdString();
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(ReadAll(target), "new");
}

TEST(AtomicFile, AFailedWriteLeavesTheOldFileAndNoTrace)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("out.txt");
    QString error;
    ASSERT_TRUE(WriteFileAtomically(path, QByteArray("the old content"), error));

    struct Case {
        const char *what;
        std::function<bool(QString &)> write;
    } cases[] = {
        {"a full disk",
         [&](QString &reason) {
             const test::FileSizeLimit fullDisk(4);
             return WriteFileAtomically(path, QByteArray("a longer new content"), reason);
         }},
        {"a full disk under a library",
         [&](QString &reason) {
             const test::FileSizeLimit fullDisk(4);
             return WriteFileAtomically(path, WritePrivateFile, reason);
         }},
        {"a library that fails",
         [&](QString &reason) {
             return WriteFileAtomically(
                 path,
                 [](const QString &, QString &why) {
                     why = QStringLiteral("The sheet is too big.");
                     return false;
                 },
                 reason);
         }},
        {"a missing folder",
         [&](QString &reason) {
             return WriteFileAtomically(dir.filePath("missing/out.txt"), QByteArray("x"), reason);
         }},
    };
    for (const Case &c : cases) {
        error.clear();
        EXPECT_FALSE(c.write(error)) << c.what;
        EXPECT_FALSE(error.isEmpty()) << c.what;
        EXPECT_FALSE(error.contains(u"/.out.txt.")) << c.what << ": " << error.toStdString();
        EXPECT_EQ(ReadAll(path), "the old content") << c.what;
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"out.txt"})
            << c.what;
    }
}

TEST(AtomicFile, AnAppendKeepsEveryEarlierByte)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("log.txt");
    QString error;
    ASSERT_TRUE(AppendToFile(path, QByteArray("first\r\n"), error)) << error.toStdString();
    EXPECT_EQ(ReadAll(path), QByteArray("first\r\n"));

    // Whatever the file holds stays as it is, even what is no text of ours.
    const QByteArray earlier("\xff\xfe odd\rbytes\0 without an end", 28);
    ASSERT_TRUE(WriteFileAtomically(path, earlier, error));
    ASSERT_TRUE(AppendToFile(path, QByteArray("next\r\n"), error)) << error.toStdString();
    EXPECT_EQ(ReadAll(path), earlier + QByteArray("next\r\n"));
}

TEST(AtomicFile, AFailedAppendLeavesTheFileAsItWas)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("log.txt");
    QString error;
    ASSERT_TRUE(WriteFileAtomically(path, QByteArray("kept"), error));
    {
        const test::FileSizeLimit fullDisk(8);
        EXPECT_FALSE(AppendToFile(path, QByteArray(" and a longer tail"), error));
    }
    EXPECT_TRUE(error.contains(u"log.txt")) << error.toStdString();
    EXPECT_EQ(ReadAll(path), QByteArray("kept"));

    error.clear();
    EXPECT_FALSE(AppendToFile(dir.filePath("missing/log.txt"), QByteArray("x"), error));
    EXPECT_FALSE(error.isEmpty());
}
