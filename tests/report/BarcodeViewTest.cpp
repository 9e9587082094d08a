#include <gtest/gtest.h>

#include <QImage>

#include "framework/report/BarcodeView.h"
#include "framework/report/PreparedReport.h"
#include "framework/report/ReportExport.h"

using namespace qv;

namespace {

// Code 128 C of "12345678", the object's own text: 79 modules.
constexpr double SampleLength = 79;

TEST(BarcodeView, IsAsLongAsItsCodeAlongTheBars)
{
    for (const int rotation : {0, 90, 180, 270}) {
        SCOPED_TRACE(rotation);
        TBarcodeView barcode;
        barcode.setRotation(rotation);
        barcode.setLeft(5);
        barcode.setTop(7);
        barcode.setWidth(30);
        barcode.setHeight(40);
        barcode.setZoom(1);
        const bool vertical = rotation == 90 || rotation == 270;
        EXPECT_EQ(barcode.standsVertical(), vertical);
        EXPECT_EQ(barcode.realBounds(),
                  vertical ? QRectF(5, 7, 30, SampleLength) : QRectF(5, 7, SampleLength, 40));
        barcode.setZoom(2.5);
        EXPECT_EQ(barcode.realBounds().size(),
                  vertical ? QSizeF(30, 2.5 * SampleLength) : QSizeF(2.5 * SampleLength, 40));
        EXPECT_EQ(barcode.rect(), barcode.realBounds());
    }
}

TEST(BarcodeView, HasNoLengthWhenItsTypeCannotEncodeItsText)
{
    TBarcodeView barcode;
    barcode.setBarType(TBarcodeType::EAN8);
    barcode.setText(QStringLiteral("ABC"));
    EXPECT_EQ(barcode.realBounds().width(), 0);
    barcode.setText(QString());
    EXPECT_EQ(barcode.realBounds().width(), 0);
}

TEST(BarcodeView, AnObjectThatFitsItsLengthZoomsEachBoundCodeToSpanIt)
{
    for (const int rotation : {0, 90}) {
        for (const char *code : {"1", "1234567890123456", "ABC"}) {
            SCOPED_TRACE(std::to_string(rotation) + " " + code);
            TBarcodeView barcode;
            barcode.setBarType(TBarcodeType::Code128);
            barcode.setRotation(rotation);
            barcode.setWidth(rotation == 0 ? 150 : 20);
            barcode.setHeight(rotation == 0 ? 20 : 150);
            barcode.setFitsLength(true);
            barcode.setText(QString::fromLatin1(code));
            barcode.bindData(0);
            const QRectF bounds = barcode.realBounds();
            EXPECT_DOUBLE_EQ(rotation == 0 ? bounds.width() : bounds.height(), 150);
            EXPECT_EQ(barcode.rect(), bounds);
        }
    }
}

TEST(BarcodeView, RotationTurnsToTheNearestQuarter)
{
    const struct {
        int given;
        int rotation;
    } cases[] = {{0, 0}, {90, 90}, {89, 90}, {360, 0}, {450, 90}, {-90, 270}, {270, 270}};
    for (const auto &c : cases) {
        TBarcodeView barcode;
        barcode.setRotation(c.given);
        EXPECT_EQ(barcode.rotation(), c.rotation) << c.given;
    }
}

// Where the bars of a code longer than the object land, in report units (one pixel each at 96 dpi):
// the alignment names the edge the code grows from, in the code's own reading direction.
TEST(BarcodeView, ALongerCodeGrowsFromTheEdgeItsAlignmentNames)
{
    constexpr double Left = 150;
    constexpr double Top = 150;
    constexpr double Across = 20;
    // "1234567890123456" in Code 128 C: start, 8 pairs, check and stop.
    constexpr double Printed = 123;
    const struct {
        int rotation;
        THAlign align;
        double from;  // along the page's x (0 and 180 degrees) or y (90 and 270 degrees)
    } cases[] = {
        {0, THAlign::Left, Left},
        {0, THAlign::Right, Left + SampleLength - Printed},
        {0, THAlign::Center, Left + (SampleLength - Printed) / 2},
        {180, THAlign::Left, Left + SampleLength - Printed},
        {180, THAlign::Right, Left},
        {90, THAlign::Left, Top + SampleLength - Printed},
        {270, THAlign::Left, Top},
        {270, THAlign::Right, Top + SampleLength - Printed},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 degrees, alignment %2")
                         .arg(c.rotation)
                         .arg(int(c.align))
                         .toStdString());
        auto barcode = std::make_unique<TBarcodeView>();
        barcode->setRotation(c.rotation);
        barcode->setHAlign(c.align);
        barcode->setShowText(false);
        barcode->setLeft(Left);
        barcode->setTop(Top);
        barcode->setWidth(Across);
        barcode->setHeight(Across);
        barcode->setZoom(1);
        barcode->setText(QStringLiteral("1234567890123456"));
        barcode->bindData(0);

        TPreparedPage page{120, 120, {}};
        page.objects.push_back(std::move(barcode));
        const QImage image = RenderPageImage(page, 96);
        const bool vertical = c.rotation == 90 || c.rotation == 270;
        int first = -1;
        int last = -1;
        for (int along = 0; along < (vertical ? image.height() : image.width()); ++along) {
            const QPoint middle = vertical ? QPoint(int(Left + Across / 2), along)
                                           : QPoint(along, int(Top + Across / 2));
            if (qGray(image.pixel(middle)) < 128) {
                if (first < 0)
                    first = along;
                last = along;
            }
        }
        EXPECT_NEAR(first, c.from, 1.0);
        EXPECT_NEAR(last + 1, c.from + Printed, 1.0);
    }
}

}  // namespace
