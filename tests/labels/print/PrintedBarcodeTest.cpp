/*
 * Prints one label through the label print path to a test CUPS queue and measures the page that
 * arrives. The fixture points the process at the test server once per suite, skips each test when
 * no server runs, and resets the global system and product settings after each test. The test sets
 * up an 80 by 30 mm format with a 40 by 15 mm Code 128 box at 20 mm from the left. It prints one
 * copy, rasterises the received PDF at label resolution, finds where the bars fall and decodes
 * them.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

#include "framework/core/SystemSettings.h"
#include "labels/LabelPrinting.h"
#include "labels/ProductSettings.h"
#include "labels/SessionLines.h"
#include "tests/labels/report/LabelFixture.h"
#include "tests/support/BarcodeScan.h"
#include "tests/support/CupsTestServer.h"
#include "tests/support/PrintedPage.h"

namespace qv::test {
namespace {

// A label printer's resolution.
constexpr int Dpi = 203;

class PrintedBarcode : public LabelBuild {
protected:
    static void SetUpTestSuite() { CupsTestServer::use(); }
    void SetUp() override
    {
        if (!CupsTestServer::available())
            GTEST_SKIP() << CupsTestServer::missing;
    }
    // The test writes process-wide settings, so they are put back here to keep later tests from
    // inheriting printer 0 and the switched-off dialog.
    ~PrintedBarcode() override
    {
        AppSystemSettings = TAppSystemSettings();
        ProductSettings = TProductSettings();
    }

    // The test asserts that this queue listens before it prints, because receive() is the only way
    // it gets the PDF bytes.
    QueueListener pdfQueue{"pdf"};
};

// Measured on a sample code, these bars once printed 68 mm long and ran off the label.
TEST_F(PrintedBarcode, Code128InAFortyMillimetreBoxPrintsInItAndScans)
{
    ASSERT_TRUE(pdfQueue.listening());
    AppSystemSettings.LabelPrinter[0] = "PDF";
    ProductSettings.ShowLabelPrinterDialog = false;
    TVariantRecord format = LabelFormat();
    format.setValues({{"PaperWidth", 80},
                      {"PaperHeight", 30},
                      {"Width", 80},
                      {"Height", 30},
                      {"DefaultPrinter", 0}});
    SetBarcode(format, int(TBarcodeType::Code128), 0, 40, 15);
    format.setValues({{"BarcodeX", 20}, {"BarcodeY", 5}, {"BarcodeAlign", 1}});
    TVariantRecord item = LabelItem();
    item.setValue("Barcode", "ITEM-000123");

    label.BuildLabelReport(format, item);
    TSessionLines session;
    // PrintLabel returns a count, and the single copy asked for must be reported as printed.
    ASSERT_EQ(PrintLabel(label, format, item, 1, session), 1);
    const QByteArray pdf = pdfQueue.receive();
    ASSERT_TRUE(pdf.startsWith("%PDF-"));

    const QString png = RenderedPdfPage(pdf, folder, Dpi);
    const QImage printed(png);
    ASSERT_FALSE(printed.isNull());
    // Converts pixel width back to millimetres: an 80 mm page at 203 dpi is about 639 px, and 639
    // × 25.4 / 203 ≈ 79.95, inside the 0.5 mm tolerance.
    EXPECT_NEAR(printed.width() * 25.4 / Dpi, 80, 0.5);
    const QRectF bars = DarkArea(printed, Dpi);
    // One module of the 134 is 0.3 mm.
    EXPECT_NEAR(bars.left(), 20, 0.3);
    EXPECT_NEAR(bars.right(), 60, 0.3);
    // The scan must yield exactly one code equal to the item's text, so bars that are cut off or
    // printed twice fail here.
    EXPECT_EQ(ScanImageFile(png), QStringList{"ITEM-000123"});
    EXPECT_TRUE(boxes.boxes.empty());
}

}  // namespace
}  // namespace qv::test
