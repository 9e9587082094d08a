// The generated form classes the fixture reaches the windows through.
#include "ui_TfrmLabelFormat.h"
#include "ui_TfrmMain.h"

#include "tests/labels/format/FormatEditorFixture.h"

#include "framework/report/PreparedReport.h"
#include "framework/report/ReportRenderer.h"
#include "framework/widgets/reports/TReportPreview.h"
#include "tests/support/CupsTestServer.h"
#include "tests/support/PrintedPage.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

namespace qv::test {
namespace {

// A label printer's resolution; the preview is drawn and the printed page rendered at it.
constexpr int Dpi = 203;

// Converts a pixel count at Dpi back to millimetres, so the preview and the printed page compare
// in the same unit: 203 pixels give 25.4 mm.
double Millimetres(int pixels)
{
    return pixels * 25.4 / Dpi;
}

// Sizes the image from the page's millimetres at Dpi: a page 241.3 mm wide is 9.5 inches, so 9.5 ×
// 203 = 1928.5, rounded to 1929 pixels.
QImage RenderedPreview(const TPreparedPage &page)
{
    QImage image(qRound(page.widthMm / 25.4 * Dpi), qRound(page.heightMm / 25.4 * Dpi),
                 QImage::Format_RGB32);
    // 203 / 0.0254 gives about 7992 dots per metre, so the image records the same resolution it
    // was sized with.
    image.setDotsPerMeterX(qRound(Dpi / 0.0254));
    image.setDotsPerMeterY(qRound(Dpi / 0.0254));
    // A new QImage leaves its pixels unset, so the page is filled white before painting; otherwise
    // stray pixels could be counted by DarkArea.
    image.fill(Qt::white);
    QPainter painter(&image);
    PaintPreparedPage(painter, page);
    return image;
}

class FormatPreviewAsPrinted : public FormatEditorFixture {
protected:
    // Runs once for the whole suite, before any test's SetUp checks whether the server is
    // available.
    static void SetUpTestSuite() { CupsTestServer::use(); }
    void SetUp() override
    {
        // Skips before the base SetUp runs, so no windows or data are set up for a test that
        // cannot print.
        if (!CupsTestServer::available())
            GTEST_SKIP() << CupsTestServer::missing;
        FormatEditorFixture::SetUp();
    }
};

// A No. 10 envelope printed landscape: the editor's preview shows the page as the printer gets
// it, the paper turned a quarter with the label on it where it prints.
TEST_F(FormatPreviewAsPrinted, ALandscapeEnvelopeShowsOnThePageAsItPrints)
{
    // The format is stored first, and its envelope values are then written over the stored row and
    // posted.
    storeFormat(QStringLiteral("ENV10"), 104.9, 241.3);
    {
        auto format = storedFormats();
        ASSERT_TRUE(format->locate(QStringLiteral("Name"), {QStringLiteral("ENV10")}));
        format->edit();
        // Width and Height are swapped against the stored size and Orientation is 1, while the
        // barcode is placed at 150, 60; the printed bars are later expected at those coordinates.
        const QVariantMap envelope = {
            {"PaperType", 20},  {"Orientation", 1},     {"Width", 241.3},
            {"Height", 104.9},  {"PrintField1", false}, {"PrintField2", false},
            {"BarcodeType", 9}, {"BarcodeText", false}, {"BarcodeX", 150},
            {"BarcodeY", 60},   {"BarcodeW", 60},       {"BarcodeH", 20},
        };
        for (auto value = envelope.begin(); value != envelope.end(); ++value)
            format->fieldByName(value.key()).setValue(value.value());
        format->post();
    }
    storeItem(QStringLiteral("A-1"), QStringLiteral("Apples"), QString(),
              QStringLiteral("12345678"));
    ProductSettings.DefaultLabelFormat = QStringLiteral("ENV10");
    // Prints to the "pdf" queue that QueueListener watches, and turns the printer dialog off so
    // that no modal dialog stops the print click.
    AppSystemSettings.LabelPrinter[0] = QStringLiteral("pdf");
    ProductSettings.ShowLabelPrinterDialog = false;

    openEditor();
    ASSERT_EQ(text("Name"), "ENV10");
    const auto preview = editor->ui->frxPreview1->preparedReport();
    ASSERT_TRUE(preview);
    const QImage shown = RenderedPreview(preview->pages.at(0));

    // The listener must already be listening before the print click, or the job would go out with
    // nothing to receive it.
    QueueListener queue(QStringLiteral("pdf"));
    ASSERT_TRUE(queue.listening());
    window->ButtonClick(Command::PrintLabel);
    const QTemporaryDir folder;
    // The received job is rendered at the same Dpi as the preview, so pixel sizes compare
    // directly.
    const QImage printed(RenderedPdfPage(queue.receive(), folder, Dpi));
    ASSERT_FALSE(printed.isNull());

    EXPECT_NEAR(Millimetres(shown.width()), Millimetres(printed.width()), 0.5);
    EXPECT_NEAR(Millimetres(shown.height()), Millimetres(printed.height()), 0.5);
    // The page must be wider than it is tall, which shows the quarter turn of the landscape
    // envelope.
    EXPECT_GT(shown.width(), shown.height());
    const QRectF shownBars = DarkArea(shown, Dpi);
    const QRectF printedBars = DarkArea(printed, Dpi);
    ASSERT_FALSE(printedBars.isEmpty());
    ASSERT_FALSE(shownBars.isEmpty()) << "the preview shows a blank page";
    // The bars are compared edge by edge, each within half a unit, so a shift or a change of size
    // in either direction fails.
    EXPECT_NEAR(shownBars.left(), printedBars.left(), 0.5);
    EXPECT_NEAR(shownBars.top(), printedBars.top(), 0.5);
    EXPECT_NEAR(shownBars.right(), printedBars.right(), 0.5);
    EXPECT_NEAR(shownBars.bottom(), printedBars.bottom(), 0.5);
    EXPECT_NEAR(printedBars.left(), 150, 0.5);
    EXPECT_NEAR(printedBars.top(), 60, 0.5);
}

}  // namespace
}  // namespace qv::test
