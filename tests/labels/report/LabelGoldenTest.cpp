/*
 * Renders whole labels at label-printer resolution and compares them with stored PNG images, so
 * changes in layout, fonts, rotation, pictures or barcodes show up as pixel differences. Each test
 * fills a format and builds it through the fixture's render. It then passes the page image to
 * ExpectMatchesGolden with a name under QV_GOLDEN_DIR. With QV_UPDATE_GOLDEN set, the rendered
 * image is saved in greyscale as the new golden instead of being compared.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>

#include "LabelFixture.h"
#include "framework/report/ReportExport.h"

using namespace qv;
using namespace qv::test;

namespace {

// Label printers print at 203 dpi.
constexpr double Dpi = 203;

// Anti-aliased edges may shift by a pixel between font and rasteriser versions; a label whose
// layout changed differs in far more pixels than this.
constexpr int GreyTolerance = 96;
// At most half a percent of the pixels may differ beyond the tolerance: a 58 x 40 mm label at 203
// dpi is about 463 x 320 pixels, so roughly 740 of them.
constexpr double DifferingPixelShare = 0.005;

void ExpectMatchesGolden(const QImage &rendered, const QString &name)
{
    const QString fileName = QDir(QStringLiteral(QV_GOLDEN_DIR)).filePath(name + ".png");
    if (qEnvironmentVariableIsSet("QV_UPDATE_GOLDEN")) {
        ASSERT_TRUE(rendered.convertToFormat(QImage::Format_Grayscale8).save(fileName));
        return;
    }
    const QImage golden(fileName);
    ASSERT_FALSE(golden.isNull()) << fileName.toStdString()
                                  << " is missing: run the test with QV_UPDATE_GOLDEN=1";
    // A size mismatch stops the test before the loop, which indexes both images within the
    // golden's bounds.
    ASSERT_EQ(rendered.size(), golden.size());
    qint64 differing = 0;
    for (int y = 0; y < golden.height(); ++y) {
        for (int x = 0; x < golden.width(); ++x) {
            // Only grey levels are compared, so a colour pixel counts by its brightness; a pixel
            // differs when its grey level moves by more than 96 of 255.
            if (std::abs(qGray(rendered.pixel(x, y)) - qGray(golden.pixel(x, y))) > GreyTolerance)
                ++differing;
        }
    }
    EXPECT_LE(differing, DifferingPixelShare * golden.width() * golden.height())
        << name.toStdString() << ": " << differing << " pixels differ";
}

class LabelGolden : public LabelBuild {
protected:
    QImage render(const TVariantRecord &format, const TVariantRecord &item)
    {
        label.BuildLabelReport(format, item);
        // EXPECT rather than ASSERT, because this helper returns a value. The last message box, if
        // any, says why the build was refused, and the empty image returned then fails the size
        // check.
        EXPECT_NE(label.preparedReport(), nullptr)
            << (boxes.boxes.empty() ? std::string() : boxes.boxes.back().message.toStdString());
        if (!label.preparedReport())
            return QImage();
        return RenderPageImage(label.preparedReport()->pages.at(0), Dpi);
    }

    // Two colour fields and a diagonal: a picture whose scaling and placing show.
    QString writePicture()
    {
        // A black square on the left half and a dark grey block at the bottom right, so a
        // stretched or misplaced picture changes many pixels.
        QImage picture(40, 20, QImage::Format_RGB32);
        picture.fill(Qt::white);
        QPainter painter(&picture);
        painter.fillRect(0, 0, 20, 20, Qt::black);
        painter.fillRect(20, 10, 20, 10, Qt::darkGray);
        painter.end();
        const QString fileName = folder.filePath("picture.png");
        EXPECT_TRUE(picture.save(fileName));
        return fileName;
    }
};

TEST_F(LabelGolden, ShelfLabelWithEan13)
{
    TVariantRecord format = LabelFormat();
    SetField(format, 1, "Description", 2, 2, 54, 11);
    format.setValue("Field1Bold", true);
    format.setValue("Field1Fit", true);
    SetField(format, 2, "Weight", 2, 9, 25, 9);
    format.setValue("Field2Format", "N%.3f kg");
    SetField(format, 3, "ItemCode", 30, 9, 26, 9);
    format.setValue("Field3Align", 2);
    // The automatic type prints the item's EAN-13 across its box.
    SetBarcode(format, -1, 0, 30, 16);
    format.setValue("BarcodeX", 12);
    format.setValue("BarcodeAlign", 1);
    ExpectMatchesGolden(render(format, LabelItem()), "shelf-label");
}

TEST_F(LabelGolden, UprightCode128WithPicture)
{
    TVariantRecord format = LabelFormat();
    format.setValue("PaperWidth", 50);
    format.setValue("PaperHeight", 70);
    format.setValue("Height", 70);
    SetField(format, 1, "Field1", 0, 2, 50, 12);
    format.setValue("Field1Align", 1);
    format.setValue("Field1Italic", true);
    format.setValue("Field1Underline", true);
    // At 90 degrees the code runs along the box height, so the box is 14 mm across the code and 45
    // mm along it.
    SetBarcode(format, 6, 90, 14, 45);
    format.setValue("BarcodeY", 15);
    format.setValue("PrintImage", true);
    const QVariantMap image = {{"ImageX", 22}, {"ImageY", 20}, {"ImageW", 24}, {"ImageH", 24}};
    format.setValues(image);
    TVariantRecord item = LabelItem();
    item.setValue("Barcode", "QV47");
    item.setValue("ImageFile", writePicture());
    ExpectMatchesGolden(render(format, item), "upright-code128");
}

TEST_F(LabelGolden, Code39StandingDownWithChecksum)
{
    TVariantRecord format = LabelFormat();
    format.setValue("PaperWidth", 70);
    format.setValue("PaperHeight", 30);
    format.setValue("Height", 30);
    SetField(format, 1, "Field1", 20, 3, 45, 14);
    format.setValue("Field1Strike", true);
    SetField(format, 2, "Field2", 20, 12, 45, 10);
    format.setValue("Field2Format", "N%8.2f");
    // At 270 degrees the code reads downward; BarcodeAlign 2 is the value the barcode settings
    // test reads as THAlign::Right.
    SetBarcode(format, 4, 270, 12, 25);
    format.setValue("BarcodeX", 2);
    format.setValue("BarcodeY", 2);
    format.setValue("BarcodeChecksum", true);
    format.setValue("BarcodeAlign", 2);
    TVariantRecord item = LabelItem();
    item.setValue("Barcode", "AB-12");
    ExpectMatchesGolden(render(format, item), "code39-standing-down");
}

}  // namespace
