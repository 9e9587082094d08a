// The generated form classes the fixture reaches the windows through.
#include "ui_TfrmLabelFormat.h"
#include "ui_TfrmMain.h"

#include "tests/labels/format/FormatEditorFixture.h"

#include "framework/report/PreparedReport.h"
#include "framework/report/ReportUnits.h"
#include "framework/widgets/reports/TReportDesignCanvas.h"
#include "framework/widgets/reports/TReportDesigner.h"
#include "framework/widgets/reports/TReportPreview.h"
#include "tests/support/CupsTestServer.h"
#include "tests/support/ScreenshotFolder.h"

#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryFile>

namespace qv::test {
namespace {

// Runs only where the test print server is available; the end-to-end tests below print through its
// queue.
class FormatEditorRoad : public FormatEditorFixture {
protected:
    // Called once for the suite, before any test's SetUp asks whether the server is there.
    static void SetUpTestSuite() { CupsTestServer::use(); }
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp, so the base fixture's SetUp is not run for a skipped
        // test.
        if (!CupsTestServer::available())
            GTEST_SKIP() << CupsTestServer::missing;
        FormatEditorFixture::SetUp();
    }
};

// The page size pdfinfo reads from a PDF, in points.
QSizeF PdfPageSize(const QByteArray &pdf)
{
    // The file is removed when this function returns, after pdfinfo has read it.
    QTemporaryFile file;
    if (!file.open() || file.write(pdf) != pdf.size())
        return {};
    // Flushed so pdfinfo sees the whole document, not a partly buffered one.
    file.flush();
    QProcess pdfinfo;
    pdfinfo.start(QStringLiteral("pdfinfo"), {file.fileName()});
    // A ten-second limit; a run that does not finish gives an empty size, which fails the callers'
    // near-checks.
    if (!pdfinfo.waitForFinished(10000))
        return {};
    // Picks the two numbers out of pdfinfo's page size line; output without that line gives an
    // empty size.
    const QRegularExpressionMatch size =
        QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts"))
            .match(QString::fromUtf8(pdfinfo.readAllStandardOutput()));
    return size.hasMatch() ? QSizeF(size.captured(1).toDouble(), size.captured(2).toDouble())
                           : QSizeF();
}

double MmToPoints(double mm)
{
    // 72 points to the inch and 25.4 mm to the inch: 215.9 mm becomes 612 points and 279.4 mm 792
    // points.
    return mm * 72 / 25.4;
}

// A newcomer's first label: a format from a stock, a field chosen and moved in the designer, and
// an item's label printed on it.
TEST_F(FormatEditorRoad, TemplateDesignerAndPrint)
{
    storeItem(QStringLiteral("4711"), QStringLiteral("Whole milk"));
    // Every printer slot is set to the PDF queue and the printer dialog is turned off, so Print
    // sends the job without asking.
    for (QString &printer : AppSystemSettings.LabelPrinter) printer = QStringLiteral("PDF");
    ProductSettings.ShowLabelPrinterDialog = false;
    openEditor();

    // Position 0 of each choice: the first row button and the first include button of the template
    // dialog.
    createFromTemplate(QStringLiteral("5160=Address"), 0, 0);
    // The new format is named after the first ten characters of the stock.
    ASSERT_TRUE(formats().locate(QStringLiteral("Name"), {QStringLiteral("5160=Addre")}));
    QCoreApplication::processEvents();

    // The first field prints the item's description.
    TMemTable &grid = editor->tblLfd();
    ASSERT_TRUE(grid.locate(QStringLiteral("RecId"), {1}));
    grid.edit();
    grid.fieldByName(QStringLiteral("Field")).setAsString(QStringLiteral("Description"));
    grid.post();
    // Posting the grid row only puts the format into edit; the navigator's Post stores it.
    EXPECT_EQ(formats().state(), TDataSetState::Edit);
    navigate(TNavigateBtn::nbPost);
    ASSERT_EQ(formats().state(), TDataSetState::Browse);
    EXPECT_EQ(text("Field1"), "Description");

    whenOpen<TReportDesigner>([](TReportDesigner &designer) {
        TReportDesignCanvas &canvas = *designer.canvas();
        // Unlike MoveObject, this loop moves every object tagged 1, not only the first.
        for (TReportView *object : canvas.objects())
            if (object->tag() == 1) {
                canvas.select(object);
                canvas.changeSelected(
                    [](TReportView &view) { view.setLeft(view.left() + MmToReportUnits(3)); });
            }
        EXPECT_TRUE(designer.save());
        designer.close();
    });
    editor->ButtonClick(Command::OpenDesigner);
    ASSERT_TRUE(formats().locate(QStringLiteral("Name"), {QStringLiteral("5160=Addre")}));
    // Expecting 3 after a 3 mm move means the template placed field 1 at 0.
    EXPECT_NEAR(number(QStringLiteral("Field1X")), 3, 0.05);
    const auto preview = editor->ui->frxPreview1->preparedReport();
    ASSERT_TRUE(preview);
    // The preview's page size is read before the editor closes, as the size the printed PDF must
    // have.
    const double widthMm = preview->pages.at(0).widthMm;
    const double heightMm = preview->pages.at(0).heightMm;
    editor->close();

    // The next start of the main window offers the new format.
    closeWindow();
    // Set after the window closes so the next start picks the new format in its lookup.
    ProductSettings.DefaultLabelFormat = QStringLiteral("5160=Addre");
    openWindow().show();
    ASSERT_EQ(window->ui->edFormatLookup->currentText(), "5160=Addre");
    // The listener must be up before Print so the job sent to the queue is received.
    QueueListener pdfQueue{"pdf"};
    ASSERT_TRUE(pdfQueue.listening());
    window->ui->edNoofLabels->setValue(1);
    window->ui->btnPrint->click();
    const QSizeF page = PdfPageSize(pdfQueue.receive());
    // Within one point both of the preview's page and of the template's 612 x 792 point page.
    EXPECT_NEAR(page.width(), MmToPoints(widthMm), 1);
    EXPECT_NEAR(page.height(), MmToPoints(heightMm), 1);
    EXPECT_NEAR(page.width(), MmToPoints(215.9), 1);
    EXPECT_NEAR(page.height(), MmToPoints(279.4), 1);
}

// Draws the editor over a shelf label's format (docs/images/format-editor.png).
TEST_F(FormatEditorRoad, Screenshot)
{
    const ScreenshotFolder pictures;
    // Only the first printer slot is named, for the picture.
    AppSystemSettings.LabelPrinter[0] = QStringLiteral("Shelf printer");
    openEditor().resize(1100, 760);
    // A format as the user leaves it, every setting filled.
    formats().edit();
    // Each setting is written as a number through setAsFloat, whatever the column's type.
    const struct {
        const char *column;
        double value;
    } settings[] = {{"Orientation", 0}, {"DefaultPrinter", 0}, {"NoofRows", 1},
                    {"PaperType", 255}, {"VerticalPitch", 40}, {"HorizontalPitch", 58}};
    for (const auto &setting : settings)
        formats().fieldByName(QLatin1String(setting.column)).setAsFloat(setting.value);
    navigate(TNavigateBtn::nbPost);
    // The command builds the preview with all frame lines, and the assert below waits on that
    // build's result.
    editor->ButtonClick(Command::AllFrameLines);
    QCoreApplication::processEvents();
    ASSERT_TRUE(editor->ui->frxPreview1->preparedReport());
    const QString path = pictures.path(QStringLiteral("format-editor.png"));
    ASSERT_TRUE(editor->grab().save(path));
    // Reading the file back checks that a valid image was written, not only that save returned
    // true.
    EXPECT_FALSE(QImage(path).isNull());
}

}  // namespace
}  // namespace qv::test
