/*
 * Encodes an image as GIF with GifImageData and decodes it again with Qt's reader to check the
 * round trip. ReadGif does both steps, and both tests paint white premultiplied pages to feed it.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "framework/fileformats/GifImage.h"

using namespace qv;

namespace {

QImage ReadGif(const QImage &image)
{
    QString error;
    // An empty result means failure, and the error text is then printed with the expectation.
    const QByteArray gif = GifImageData(image, error);
    EXPECT_FALSE(gif.isEmpty()) << error.toStdString();
    // Converting to RGB32 lets pixel() on the decoded image be compared directly with pixel() on
    // the opaque source page.
    return QImage::fromData(gif, "GIF").convertToFormat(QImage::Format_RGB32);
}

// Pages are painted on white in premultiplied ARGB, as the report's pictures are.
QImage WhitePage(int width, int height)
{
    QImage page(width, height, QImage::Format_ARGB32_Premultiplied);
    page.fill(Qt::white);
    return page;
}

TEST(GifImage, APictureOfFewColoursKeepsEachDotsColour)
{
    QImage page = WhitePage(60, 20);
    // Row 5 gets grey levels 0 to 236 in steps of 4. With the red dot and the white fill that
    // makes 62 colours, so the palette can hold every one of them exactly.
    for (int x = 0; x < 60; ++x) page.setPixel(x, 5, qRgb(x * 4, x * 4, x * 4));
    page.setPixel(3, 10, qRgb(200, 30, 10));
    const QImage read = ReadGif(page);
    ASSERT_EQ(read.size(), page.size());
    int changed = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) changed += read.pixel(x, y) != page.pixel(x, y);
    EXPECT_EQ(changed, 0);
}

TEST(GifImage, APictureOfManyColoursIsReducedToAPaletteOfTheSameSize)
{
    QImage page = WhitePage(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) page.setPixel(x, y, qRgb(x * 4, y * 4, (x + y) * 2));
    const QImage read = ReadGif(page);
    EXPECT_EQ(read.size(), page.size());
    QString error;
    // A null image gives no data and leaves an error message.
    EXPECT_TRUE(GifImageData(QImage(), error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
}

}  // namespace
