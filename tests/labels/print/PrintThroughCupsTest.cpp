/*
 * Prints labels and receipts through a CUPS test scheduler and checks what arrives at its queues.
 * For labels it checks the page size, page count, text and picture colours of the PDFs, read back
 * with pdfinfo, pdftotext and pdfimages, along with the copies and session lines each print adds.
 * For receipts it checks the raw bytes. PrintThroughCups builds a label from a format and an item
 * and sends it with PrintLabel, with ScriptedPrintDialog standing in for the print dialog when
 * ShowLabelPrinterDialog is on. ReceiptThroughCups prints session reports and raw jobs to the raw
 * queue. OwnQueue adds a temporary queue for tests that reject, remove or colour a printer; both
 * fixtures skip when no scheduler is available.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTimer>

#include <functional>

#include "framework/core/DateTime.h"
#include "framework/core/OemText.h"
#include "framework/core/SystemSettings.h"
#include "framework/print/RawPrinter.h"
#include "framework/print/Receipt.h"
#include "framework/widgets/dialogs/PrintDialog.h"
#include "labels/LabelPrinting.h"
#include "labels/ProductSettings.h"
#include "labels/SessionLines.h"
#include "tests/labels/report/LabelFixture.h"
#include "tests/support/CupsTestServer.h"
#include "tests/support/MemorySpooler.h"
#include "tests/support/PdfTool.h"
#include "tests/support/ScriptedPrintDialog.h"
#include "tests/support/TestFiles.h"

namespace qv::test {
namespace {

QSizeF PdfPageSizeInPoints(const QByteArray &pdf)
{
    // Reads the width and height from the "Page size" line pdfinfo prints; without a match it
    // returns an empty size, which ExpectSize then fails.
    const auto match = QRegularExpression(R"(Page size:\s+([\d.]+) x ([\d.]+) pts)")
                           .match(PdfToolOutput("pdfinfo", pdf));
    return match.hasMatch() ? QSizeF(match.captured(1).toDouble(), match.captured(2).toDouble())
                            : QSizeF();
}

// The colour of each picture in the PDF as pdfimages lists it: "rgb", "gray"...
QStringList PictureColours(const QByteArray &pdf)
{
    QStringList colours;
    const QStringList lines = PdfToolOutput("pdfimages", pdf, {"-list"}).split(u'\n');
    // Below the heading and its rule.
    for (const QString &line : lines.mid(2)) {
        // Columns are split on runs of spaces; the colour is the sixth column, index 5, and
        // shorter lines such as a trailing empty one are skipped.
        const QStringList columns = line.split(u' ', Qt::SkipEmptyParts);
        if (columns.size() > 5)
            colours << columns[5];
    }
    return colours;
}

void ExpectSize(const QSizeF &actual, const QSizeF &expected)
{
    // Half a point of tolerance absorbs rounding from millimetres to points.
    EXPECT_NEAR(actual.width(), expected.width(), 0.5);
    EXPECT_NEAR(actual.height(), expected.height(), 0.5);
}

// A queue of its own on the test scheduler, passing its jobs to the listener of a shared queue
// ("raw" or "pdf"), so that what a test does to it leaves the shared queues alone. Removed at the
// end unless already gone.
class OwnQueue {
public:
    // Without a driver (a PPD file) the queue is a raw one, which CUPS takes for a printer of
    // black only.
    explicit OwnQueue(const QString &name, const QString &listenerOf = "pdf",
                      const QString &driver = QString())
        : m_name(name)
    {
        // The device sends jobs over a socket to the port of the shared queue's listener, so that
        // listener receives whatever this queue prints.
        const QString device =
            QStringLiteral("socket://127.0.0.1:%1").arg(CupsTestServer::queuePort(listenerOf));
        // With lpadmin, -E after -p enables the new queue and lets it accept jobs.
        QStringList arguments{"-p", name, "-E", "-v", device};
        if (!driver.isEmpty())
            arguments << "-P" << driver;
        m_made = admin("lpadmin", arguments);
    }
    // The result of the removal is ignored, so a queue that the test already removed causes no
    // failure here.
    ~OwnQueue() { admin("lpadmin", {"-x", m_name}); }

    bool made() const { return m_made; }

    // Runs one of CUPS's administration commands against the test scheduler.
    static bool admin(const QString &program, const QStringList &arguments)
    {
        QProcess process;
        process.start(program, QStringList{"-h", qEnvironmentVariable("CUPS_SERVER")} + arguments);
        // Counts as success only if the program finishes within 20 seconds, exits normally and
        // returns 0; a program that fails to start also fails waitForFinished.
        return process.waitForFinished(20000) && process.exitStatus() == QProcess::NormalExit &&
               process.exitCode() == 0;
    }

private:
    QString m_name;
    bool m_made = false;
};

class PrintThroughCups : public LabelBuild {
protected:
    static void SetUpTestSuite() { CupsTestServer::use(); }
    void SetUp() override
    {
        if (!CupsTestServer::available())
            GTEST_SKIP() << CupsTestServer::missing;
    }

    PrintThroughCups()
    {
        // The format's DefaultPrinter 1 selects LabelPrinter[1], so labels go to the PDF queue,
        // and with no dialog by default.
        AppSystemSettings.LabelPrinter[1] = "PDF";
        ProductSettings.ShowLabelPrinterDialog = false;
        format.setValue("DefaultPrinter", 1);
        SetField(format, 1, "Field1", 2, 2, 40);
    }
    ~PrintThroughCups() override
    {
        // The settings are globals, so they are reset here for the next test.
        AppSystemSettings = TAppSystemSettings();
        ProductSettings = TProductSettings();
    }

    int print(int copies)
    {
        // The label is rebuilt from the current format and item before each print, so values set
        // between prints take effect; the result is the number of copies printed, 0 when nothing
        // was.
        label.BuildLabelReport(format, item);
        return PrintLabel(label, format, item, copies, session);
    }

    // Counts the lines of 39 dashes in the session; the tests expect one for each printed copy.
    int dashLines() const { return int(session.lines().count(QString(39, u'-'))); }

    TVariantRecord format = LabelFormat();
    TVariantRecord item = LabelItem();
    TSessionLines session;
    // receive() returns the bytes of the next job on the pdf queue, or nothing when none arrives
    // within the timeout given.
    QueueListener pdfQueue{"pdf"};
};

TEST_F(PrintThroughCups, LabelHasTheFormatsPaperUnlessTheFormatKeepsThePrinters)
{
    ASSERT_TRUE(pdfQueue.listening());
    // The queue has no driver of its own: its paper is a new printer's.
    const QSizeF printerDefault =
        QPrinter(QPrinterInfo::printerInfo("pdf")).pageLayout().pageSize().size(QPageSize::Point);
    const struct {
        const char *what;
        int orientation;
        bool keepDriver;
        QSizeF points;
    } cases[] = {
        {"portrait", 0, false, {288, 432}},
        {"landscape", 1, false, {432, 288}},
        {"do not override", 1, true, printerDefault},
    };
    // Four by six inches.
    format.setValue("PaperWidth", 101.6);
    format.setValue("PaperHeight", 152.4);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        format.setValue("Orientation", c.orientation);
        format.setValue("DoNotOverrideDriver", c.keepDriver);
        ASSERT_EQ(print(1), 1);
        const QByteArray pdf = pdfQueue.receive();
        ASSERT_TRUE(pdf.startsWith("%PDF-"));
        ExpectSize(PdfPageSizeInPoints(pdf), c.points);
        EXPECT_TRUE(PdfToolOutput("pdftotext", pdf, {"-"}).contains("Dairy"));
    }
    // None of the prints raised a message box.
    EXPECT_TRUE(boxes.boxes.empty());
}

// A paper width an older format holds beyond what a label can hold is set on the printer as the
// widest there is, the width of the label built from it.
TEST_F(PrintThroughCups, AnOverLargePaperPrintsAsTheLargestThereIs)
{
    ASSERT_TRUE(pdfQueue.listening());
    format.setValue("PaperWidth", 999999999.0);
    format.setValue("PaperHeight", 152.4);
    ASSERT_EQ(print(1), 1);
    const QByteArray pdf = pdfQueue.receive();
    ASSERT_TRUE(pdf.startsWith("%PDF-"));
    // The widest paper gives 1000 / 25.4 × 72 ≈ 2834.6 points across; the 152.4 mm height is 432
    // points.
    ExpectSize(PdfPageSizeInPoints(pdf), {1000 / 25.4 * 72, 432});
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(PrintThroughCups, RollLabelKeepsItsPaperAndCopiesThroughThePrintDialog)
{
    // A roll label has no paper number of its own; the queue's default is Letter or A4.
    format.setValues({{"PaperType", -1},
                      {"PaperWidth", 53.4},
                      {"PaperHeight", 12.7},
                      {"Width", 53.4},
                      {"Height", 12.7}});
    SetField(format, 1, "Field1", 1, 1, 50);
    // 53.4 × 12.7 mm is about 151.4 × 36.0 points.
    const QSizeF paper = QSizeF(53.4, 12.7) * 72 / 25.4;
    for (const int orientation : {0, 1}) {
        SCOPED_TRACE(orientation);
        format.setValue("Orientation", orientation);
        const QSizeF expected = orientation == 0 ? paper : paper.transposed();

        ProductSettings.ShowLabelPrinterDialog = false;
        ASSERT_EQ(print(2), 2);
        const QByteArray withoutDialog = pdfQueue.receive();
        // Each copy arrives as a PDF document of its own, so "%PDF-" occurs once per copy.
        EXPECT_EQ(withoutDialog.count("%PDF-"), 2);
        ExpectSize(PdfPageSizeInPoints(withoutDialog), expected);

        ProductSettings.ShowLabelPrinterDialog = true;
        ScriptedPrintDialog dialog;
        ASSERT_EQ(print(2), 2);
        // The dialog opens on the number of copies asked for.
        EXPECT_EQ(dialog.copiesShown, 2);
        const QByteArray withDialog = pdfQueue.receive();
        EXPECT_EQ(withDialog.count("%PDF-"), 2);
        ExpectSize(PdfPageSizeInPoints(withDialog), expected);
        // With or without the dialog, the same label text arrives.
        EXPECT_EQ(PdfToolOutput("pdftotext", withDialog, {"-"}),
                  PdfToolOutput("pdftotext", withoutDialog, {"-"}));
    }
}

TEST_F(PrintThroughCups, PageSetupOpensOnTheFormatsPaperAndConfirmedAsShownKeepsIt)
{
    format.setValues({{"PaperType", -1},
                      {"PaperWidth", 53.4},
                      {"PaperHeight", 12.7},
                      {"Width", 53.4},
                      {"Height", 12.7},
                      {"Orientation", 1}});
    SetField(format, 1, "Field1", 1, 1, 50);
    ProductSettings.ShowLabelPrinterDialog = true;
    ScriptedPrintDialog dialog;
    bool landscapeShown = false;
    // The hook runs on the page setup dialog; for this landscape format its landscape button must
    // already be checked when it opens.
    dialog.pageSetup = [&](QDialog &setup) {
        auto *landscape = setup.findChild<QRadioButton *>(QStringLiteral("landscape"));
        ASSERT_TRUE(landscape);
        landscapeShown = landscape->isChecked();
    };
    ASSERT_EQ(print(1), 1);
    EXPECT_TRUE(landscapeShown);
    // The landscape roll arrives with width and height swapped, 12.7 × 53.4 mm.
    ExpectSize(PdfPageSizeInPoints(pdfQueue.receive()), QSizeF(12.7, 53.4) * 72 / 25.4);
}

TEST_F(PrintThroughCups, PaperChosenInTheDialogsPageSetupIsPrinted)
{
    ProductSettings.ShowLabelPrinterDialog = true;
    ScriptedPrintDialog dialog;
    dialog.pageSetup = [](QDialog &setup) {
        auto *sizes = setup.findChild<QComboBox *>(QStringLiteral("pageSizeCombo"));
        ASSERT_TRUE(sizes);
        // The combo box stores a QPageSize as each entry's data; findData returns −1 when A6 is
        // not offered.
        const int a6 = sizes->findData(QVariant::fromValue(QPageSize(QPageSize::A6)));
        ASSERT_GE(a6, 0);
        sizes->setCurrentIndex(a6);
    };
    ASSERT_EQ(print(1), 1);
    ExpectSize(PdfPageSizeInPoints(pdfQueue.receive()),
               QPageSize(QPageSize::A6).size(QPageSize::Point));
}

TEST_F(PrintThroughCups, EveryCopyPrintsAndAddsTheItemsSessionLines)
{
    EXPECT_EQ(print(3), 3);
    // One page in the job: the queue makes the copies.
    EXPECT_EQ(PdfPageCounts(pdfQueue.receive()), QList<int>({1, 1, 1}));
    EXPECT_EQ(dashLines(), 3);
    EXPECT_EQ(session.lines().first().left(5), "Dairy");
}

// Qt writes a file chosen in the print dialog itself and ignores the copies asked for there.
TEST_F(PrintThroughCups, PrintedToAFileEveryCopyIsAPageAndAddsTheSessionLines)
{
    QTemporaryDir folder;
    ProductSettings.ShowLabelPrinterDialog = true;
    ScriptedPrintDialog dialog;
    int expectedLines = 0;
    for (const char *file : {"labels.pdf", "labels.out"}) {
        SCOPED_TRACE(file);
        // The second file name does not end in .pdf, but what arrives in it is still read as a
        // PDF.
        dialog.outputFile = folder.filePath(file);
        for (const int copies : {1, 4}) {
            EXPECT_EQ(print(copies), copies);
            const QByteArray pdf = FileBytes(dialog.outputFile);
            EXPECT_EQ(PdfPageCount(pdf), copies);
            EXPECT_EQ(PdfToolOutput("pdftotext", pdf, {"-"}).count("Dairy"), copies);
            // Session lines add up over both loops: 1 + 4 + 1 + 4 = 10 by the end.
            expectedLines += copies;
            EXPECT_EQ(dashLines(), expectedLines);
        }
    }
    // Printing to a file sends nothing to the queue.
    EXPECT_TRUE(pdfQueue.receive(3000).isEmpty());
}

TEST_F(PrintThroughCups, DialogDecidesTheCopiesAndACancelAddsNothing)
{
    ProductSettings.ShowLabelPrinterDialog = true;
    ScriptedPrintDialog dialog;
    dialog.copies = 5;
    // The copies chosen in the dialog, 5, win over the 2 asked for, and are what print() returns.
    EXPECT_EQ(print(2), 5);
    EXPECT_EQ(dialog.copiesShown, 2);
    EXPECT_EQ(pdfQueue.receive().count("%PDF-"), 5);
    EXPECT_EQ(dashLines(), 5);

    dialog.accept = false;
    EXPECT_EQ(print(1), 0);
    // shown counts both dialogs opened; the cancelled second one adds no lines and no job.
    EXPECT_EQ(dialog.shown, 2);
    EXPECT_EQ(dashLines(), 5);
    EXPECT_TRUE(pdfQueue.receive(3000).isEmpty());
}

TEST_F(PrintThroughCups, AJobThePrinterDoesNotTakeIsToldAndAddsNoSessionLines)
{
    OwnQueue queue("refusing");
    ASSERT_TRUE(queue.made());
    AppSystemSettings.LabelPrinter[1] = "refusing";
    // cupsreject makes the queue refuse new jobs, so this print fails while the queue still
    // exists.
    ASSERT_TRUE(OwnQueue::admin("cupsreject", {"refusing"}));
    EXPECT_EQ(print(2), 0);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].heading, "The label cannot be printed.");
    EXPECT_TRUE(session.lines().isEmpty());

    // The printer goes away while the user looks at the print dialog.
    ASSERT_TRUE(OwnQueue::admin("cupsaccept", {"refusing"}));
    struct RemovingDialog : ScriptedPrintDialog {
        // Removes the queue while the dialog is open, so the printer is gone between being chosen
        // and being printed to.
        bool exec(QPrintDialog &dialog) override
        {
            removed = OwnQueue::admin("lpadmin", {"-x", "refusing"});
            return ScriptedPrintDialog::exec(dialog);
        }
        bool removed = false;
    } dialog;
    ProductSettings.ShowLabelPrinterDialog = true;
    EXPECT_EQ(print(1), 0);
    ASSERT_TRUE(dialog.removed);
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[1].heading, "The label cannot be printed.");
    EXPECT_TRUE(session.lines().isEmpty());
    EXPECT_TRUE(pdfQueue.receive(3000).isEmpty());
}

// A colour picture prints in colour on a colour printer, also when the system's default printer
// prints black only, unless the user chooses greyscale among the printer's properties in the
// print dialog.
TEST_F(PrintThroughCups, AColourPicturePrintsInColourUnlessTheUserChoosesGreyscale)
{
    OwnQueue queue("colour", "pdf", QV_COLOUR_PPD);
    ASSERT_TRUE(queue.made());
    // The system's default printer must be black only for this case to show that colour comes from
    // the colour queue's driver.
    ASSERT_FALSE(QPrinterInfo::defaultPrinter().supportedColorModes().contains(QPrinter::Color));
    AppSystemSettings.LabelPrinter[1] = "colour";
    const QTemporaryDir folder;
    const QString picture = folder.filePath("red.png");
    // A plain red picture, so pdfimages can report only colour or grey.
    QImage red(40, 40, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(picture));
    item.setValue("ImageFile", picture);
    format.setValues(
        {{"PrintImage", true}, {"ImageX", 2}, {"ImageY", 10}, {"ImageW", 20}, {"ImageH", 20}});

    ASSERT_EQ(print(1), 1);
    EXPECT_EQ(PictureColours(pdfQueue.receive()), QStringList{"rgb"});

    ProductSettings.ShowLabelPrinterDialog = true;
    ScriptedPrintDialog dialog;
    ASSERT_EQ(print(1), 1);
    EXPECT_EQ(PictureColours(pdfQueue.receive()), QStringList{"rgb"});

    // Picks Grayscale in the first combo box that offers it; if none offers it, the test fails.
    dialog.pageSetup = [](QDialog &properties) {
        for (QComboBox *option : properties.findChildren<QComboBox *>()) {
            const int grey = option->findText("Grayscale");
            if (grey >= 0) {
                option->setCurrentIndex(grey);
                return;
            }
        }
        ADD_FAILURE() << "the printer's properties offer no greyscale";
    };
    ASSERT_EQ(print(1), 1);
    EXPECT_EQ(PictureColours(pdfQueue.receive()), QStringList{"gray"});
}

TEST_F(PrintThroughCups, LabelThatFailedToBuildIsRefused)
{
    // Without a build first, PrintLabel refuses the label and returns 0.
    EXPECT_EQ(PrintLabel(label, format, item, 1, session), 0);
    // An image file that does not exist makes the next build fail.
    item.setValue("ImageFile", "missing.png");
    format.setValue("PrintImage", true);
    EXPECT_EQ(print(1), 0);
    EXPECT_TRUE(session.lines().isEmpty());
    ASSERT_FALSE(boxes.boxes.empty());
    EXPECT_EQ(boxes.boxes.back().heading, "The label cannot be printed.");
    EXPECT_TRUE(pdfQueue.receive(3000).isEmpty());
}

class ReceiptThroughCups : public ::testing::Test {
protected:
    static void SetUpTestSuite() { CupsTestServer::use(); }
    void SetUp() override
    {
        if (!CupsTestServer::available())
            GTEST_SKIP() << CupsTestServer::missing;
    }

    ReceiptThroughCups()
    {
        AppSystemSettings.CompanyName = QStringLiteral("Corner Shop Groceries");
        // A fixed clock makes the receipt's date known in advance.
        SetClock([] { return QDateTime(QDate(2026, 3, 14), QTime(9, 30)); });
        // One session line holding an accented letter checks the conversion to the receipt
        // printer's code page.
        session.AddSessionLines(TVariantRecord({{"PrintField1", true}}),
                                TVariantRecord({{"Field1", QStringLiteral("Caf\u00e9")}}));
    }
    ~ReceiptThroughCups() override
    {
        AppSystemSettings = TAppSystemSettings();
        SetClock(nullptr);
    }

    TSessionLines session;
    RecordingMessageBoxes boxes;
    QueueListener rawQueue{"raw"};
};

TEST_F(ReceiptThroughCups, SessionReportArrivesByteForByteOnTheDefaultPrinter)
{
    ASSERT_TRUE(rawQueue.listening());
    QByteArray expected;
    {
        // Inside this scope the report's bytes are captured in memory; printing it again once the
        // scope ends must deliver those same bytes to the raw queue.
        MemoryReceiptPrinter memory;
        ASSERT_TRUE(PrintSessionReport(session));
        expected = memory.state->bytes;
    }
    ASSERT_TRUE(PrintSessionReport(session));
    EXPECT_EQ(rawQueue.receive(), expected);
    EXPECT_TRUE(expected.contains("Date: " + DateToStr(EncodeDate(2026, 3, 14)).toLatin1()));
    EXPECT_TRUE(expected.contains("Caf\x82"));
    EXPECT_TRUE(boxes.boxes.empty());
}

// The euro sign of a price: spelled "EUR" in the default CP850, which has none; its own byte in
// CP858, which has it.
TEST_F(ReceiptThroughCups, APriceArrivesInTheReceiptPrintersCodePage)
{
    const struct {
        QByteArray codePage;
        QByteArray price;
    } cases[] = {
        {"CP850", "Prix : 3,50 EUR"},
        {"CP858", "Prix : 3,50 \xD5"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.codePage.toStdString());
        SetOemCodePage(c.codePage);
        TSessionLines prices;
        prices.AddSessionLines(TVariantRecord({{"PrintField1", true}}),
                               TVariantRecord({{"Field1", QStringLiteral("Prix : 3,50 \u20ac")}}));
        ASSERT_TRUE(PrintSessionReport(prices));
        const QByteArray received = rawQueue.receive();
        EXPECT_TRUE(received.contains(c.price)) << received.toStdString();
        // No character may fall back to a question mark.
        EXPECT_FALSE(received.contains("3,50 ?"));
    }
    // Restores the code page named in the settings for later tests.
    SetOemCodePage(AppSystemSettings.OemCodePage.toLatin1());
}

TEST_F(ReceiptThroughCups, HighBytesPassUnchangedAndAnAbortedJobPrintsNothing)
{
    QByteArray everyByte;
    // Every byte value from 0 to 255, to show that none is changed on the way.
    for (int value = 0; value < 256; ++value) everyByte.append(char(value));
    TRAWPrinter printer;
    printer.PrinterName = "no such printer";
    // BeginDoc fails for a printer name that has no queue.
    ASSERT_FALSE(printer.BeginDoc());

    printer.PrinterName = "raw";
    ASSERT_TRUE(printer.BeginDoc());
    EXPECT_TRUE(printer.WriteBytes(everyByte));
    EXPECT_TRUE(printer.EndDoc());
    EXPECT_EQ(rawQueue.receive(), everyByte);

    ASSERT_TRUE(printer.BeginDoc());
    EXPECT_TRUE(printer.WriteBytes(everyByte));
    EXPECT_TRUE(printer.Abort());
    // An aborted job sends nothing: a 3 second wait brings no bytes.
    EXPECT_TRUE(rawQueue.receive(3000).isEmpty());
}

TEST_F(ReceiptThroughCups, SessionReportTellsWhenTheReceiptPrinterFails)
{
    AppSystemSettings.ReceiptPrinter = "no such printer";
    EXPECT_FALSE(PrintSessionReport(session));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].message, "The receipt printer could not start the job.");
}

TEST_F(ReceiptThroughCups, AReceiptCutShortLeavesTheNextOneWhole)
{
    AppSystemSettings.ReceiptPrinter = "counter";
    {
        OwnQueue queue("counter", "raw");
        ASSERT_TRUE(queue.made());
        ASSERT_TRUE(StartReceipt(QString(), QString()));
        PrintWrapped(QStringLiteral("cut short"), false, false);
        // The printer goes away while the receipt is on its way.
        ASSERT_TRUE(OwnQueue::admin("lpadmin", {"-x", "counter"}));
        // The queue was removed after the receipt started, so ending it fails.
        EXPECT_FALSE(EndReceipt(false));
        // Even after the failed end, level() returns to 0.
        EXPECT_EQ(ReceiptRawPrinter().level(), 0);
    }
    // Drains whatever the cut-short receipt delivered, so that the check below sees only the next
    // receipt.
    rawQueue.receive(3000);

    OwnQueue queue("counter", "raw");
    ASSERT_TRUE(queue.made());
    EXPECT_TRUE(PrintSessionReport(session));
    const QByteArray received = rawQueue.receive();
    EXPECT_TRUE(received.contains("Caf\x82"));
    // The new receipt carries none of the text of the receipt that was cut short.
    EXPECT_FALSE(received.contains("cut short"));
    EXPECT_TRUE(boxes.boxes.empty());
}

}  // namespace
}  // namespace qv::test
