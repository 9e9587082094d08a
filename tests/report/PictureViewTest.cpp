#include <gtest/gtest.h>

#include <cerrno>

#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>

#include "framework/report/PictureView.h"
#include "framework/report/ReportError.h"
#include "tests/support/ProcessMemory.h"
#include "tests/support/TestPictures.h"

using namespace qv;

namespace {

QByteArray Encoded(const char *format, bool progressive = false)
{
    const QByteArray bytes = test::EncodedPicture(format, QSize(64, 48), progressive);
    EXPECT_FALSE(bytes.isEmpty()) << format;
    return bytes;
}

QByteArray Cut(const QByteArray &bytes, qsizetype removed)
{
    return bytes.left(bytes.size() - removed);
}

// A JPEG whose first segment holds the start and end markers of another picture, as a camera's
// thumbnail does: only the outer picture's own end counts.
QByteArray WithThumbnail(const QByteArray &jpeg)
{
    const QByteArray thumbnail("Exif\0\0\xFF\xD8\xFF\xD9", 10);
    QByteArray segment("\xFF\xE1", 2);
    segment.append(char(0)).append(char(thumbnail.size() + 2)).append(thumbnail);
    return jpeg.left(2) + segment + jpeg.mid(2);
}

// Where a picture file was cut short, the decoders paint what they read and leave the rest grey:
// such a picture is refused with its reason, like any other that cannot be read whole.
TEST(PictureView, APictureFileCutShortIsRefusedAndAWholeOneLoads)
{
    const QByteArray png = Encoded("PNG");
    const QByteArray jpeg = Encoded("JPEG");
    const struct {
        const char *what;
        QByteArray bytes;
        bool whole;
    } cases[] = {
        {"PNG", png, true},
        {"PNG without its end chunk", Cut(png, 12), false},
        {"PNG cut in its pixels", png.left(png.size() / 2), false},
        {"JPEG", jpeg, true},
        {"progressive JPEG", Encoded("JPEG", true), true},
        {"JPEG with bytes after its end", jpeg + "trailer", true},
        {"JPEG cut in its scan", jpeg.left(jpeg.size() * 2 / 3), false},
        {"JPEG cut before its end marker", Cut(jpeg, 2), false},
        {"JPEG cut in its tables", jpeg.left(100), false},
        {"JPEG with a thumbnail, cut in its scan", Cut(WithThumbnail(jpeg), 200), false},
        {"JPEG with a thumbnail", WithThumbnail(jpeg), true},
    };
    QTemporaryDir folder;
    int number = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A file of its own each time: a picture read before would be taken as it was kept.
        const QString fileName = folder.filePath(QString::number(++number) + ".picture");
        QFile file(fileName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        file.close();
        TPictureView picture;
        if (c.whole) {
            EXPECT_NO_THROW(picture.loadFromFile(fileName));
            EXPECT_EQ(picture.picture().size(), QSize(64, 48));
            continue;
        }
        try {
            picture.loadFromFile(fileName);
            ADD_FAILURE() << "loaded";
        } catch (const EReportError &error) {
            EXPECT_TRUE(error.message().contains(fileName + "\" is incomplete"))
                << error.message().toStdString();
        }
        EXPECT_TRUE(picture.picture().isNull());
    }
}

// A file named as a picture that is larger than the image reader would ever decode is refused
// from its size, unread, with the message of other unreadable pictures: memory stays as it was.
TEST(PictureView, AFileLargerThanTheReaderTakesIsRefusedUnread)
{
    const qint64 limit = qint64(QImageReader::allocationLimit()) * 1024 * 1024;
    ASSERT_GT(limit, 0);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Just above the limit first: were the file read, that case would fail before the huge one.
    for (const qint64 size : {limit + 1, qint64(3) << 30}) {
        SCOPED_TRACE(size);
        // Sparse: as large as a picture of that size to the reader, nothing on the disk.
        const QString fileName = folder.filePath(QStringLiteral("%1.png").arg(size));
        QFile file(fileName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(size));
        file.close();
        const qint64 residentBefore = test::ResidentBytes();

        TPictureView picture;
        QString message;
        try {
            picture.loadFromFile(fileName);
        } catch (const EReportError &error) {
            message = error.message();
        }
        ASSERT_EQ(message,
                  "The picture \"" + fileName + "\" cannot be read: " + qt_error_string(EFBIG));
        ASSERT_LT(test::ResidentBytes() - residentBefore, 16 * 1024 * 1024);
        EXPECT_TRUE(picture.picture().isNull());
    }
}

}  // namespace
