#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>

#include "TestReports.h"
#include "framework/report/BarcodeView.h"
#include "framework/report/LineView.h"
#include "framework/report/MemoView.h"
#include "framework/report/PictureView.h"
#include "framework/report/Report.h"
#include "framework/report/ReportError.h"
#include "framework/report/ReportExport.h"
#include "framework/report/ReportPreparation.h"
#include "framework/report/ShapeView.h"
#include "tests/support/PdfTool.h"

using namespace qv;

namespace {

constexpr double PointsPerMm = 72 / 25.4;

std::vector<QSizeF> MediaBoxes(const QByteArray &pdf)
{
    static const QRegularExpression mediaBox(
        QStringLiteral("/MediaBox \\[0 0 ([0-9.]+) ([0-9.]+)\\]"));
    std::vector<QSizeF> sizes;
    auto it = mediaBox.globalMatch(QString::fromLatin1(pdf));
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        sizes.emplace_back(match.captured(1).toDouble(), match.captured(2).toDouble());
    }
    return sizes;
}

// A device that takes the first bytes it is given and refuses the rest, as a full disk does.
class FullDevice : public QIODevice {
public:
    explicit FullDevice(qint64 room) : m_room(room) { open(QIODevice::WriteOnly); }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *, qint64 length) override
    {
        if (length > m_room)
            return -1;
        m_room -= length;
        return length;
    }

private:
    qint64 m_room;
};

// The first page of the PDF as poppler draws it, at the resolution.
QImage PopplerPage(const QByteArray &pdf, int dpi)
{
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("page.pdf")));
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size())
        return {};
    file.close();
    QProcess process;
    process.start(QStringLiteral("pdftoppm"),
                  {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi),
                   QStringLiteral("-singlefile"), QStringLiteral("-f"), QStringLiteral("1"),
                   file.fileName(), folder.filePath(QStringLiteral("page"))});
    process.waitForFinished();
    return QImage(folder.filePath(QStringLiteral("page.png")));
}

// The grey of each pixel averaged with its neighbours two pixels around: glyphs hinted one way
// or the other, and edges anti-aliased one way or the other, come out alike.
std::vector<int> BlurredGreys(const QImage &image, const QSize &size)
{
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    constexpr int Reach = 2;
    std::vector<int> blurred(size_t(size.width()) * size_t(size.height()));
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            int sum = 0;
            int count = 0;
            for (int v = std::max(0, y - Reach); v <= std::min(size.height() - 1, y + Reach); ++v) {
                const uchar *line = grey.constScanLine(v);
                for (int u = std::max(0, x - Reach); u <= std::min(size.width() - 1, x + Reach);
                     ++u, ++count)
                    sum += line[u];
            }
            blurred[size_t(y) * size_t(size.width()) + size_t(x)] = sum / count;
        }
    }
    return blurred;
}

// Over the area both images cover, blurred, the share of pixels whose grey differs by more than a
// quarter of the scale, and the share of dark pixels in the first image (so that two blank pages do
// not count as alike).
struct ImageDifference {
    double differing = 1;
    double dark = 0;
};

ImageDifference CompareImages(const QImage &ours, const QImage &theirs)
{
    const QSize common = ours.size().boundedTo(theirs.size());
    const std::vector<int> a = BlurredGreys(ours, common);
    const std::vector<int> b = BlurredGreys(theirs, common);
    qint64 differing = 0;
    qint64 dark = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        differing += std::abs(a[i] - b[i]) > 64;
        dark += a[i] < 160;
    }
    ImageDifference result;
    result.differing = double(differing) / double(a.size());
    result.dark = double(dark) / double(a.size());
    return result;
}

// qpdf's check of the file's structure and streams: its exit status is 0 when it finds no fault.
void ExpectQpdfFindsNoFault(const QByteArray &pdf)
{
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("check.pdf")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(pdf), pdf.size());
    file.close();
    QProcess check;
    check.start(QStringLiteral("qpdf"), {QStringLiteral("--check"), file.fileName()});
    ASSERT_TRUE(check.waitForFinished());
    EXPECT_EQ(check.exitCode(), 0) << check.readAllStandardOutput().toStdString()
                                   << check.readAllStandardError().toStdString();
}

class ReportExport : public ::testing::Test {
protected:
    TMasterDataBand &addLabelPage(double widthMm, double heightMm)
    {
        TReportPage &page = report.addPage();
        page.setPaperWidth(widthMm);
        page.setPaperHeight(heightMm);
        TMasterDataBand &band = page.addMasterData();
        band.addMemo().setText(QStringLiteral("Label"));
        TBarcodeView &barcode = band.addBarcode();
        barcode.setHeight(30);
        barcode.setZoom(1);
        return band;
    }

    QByteArray pdfOf(const TPreparedReport &prepared)
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        EXPECT_TRUE(ExportPdf(prepared, buffer));
        return buffer.data();
    }

    // A page with what a list and a label print: texts on one line and wrapped (in a cell of one
    // line too), in three alignments and two sizes, filled and framed cells, a half transparent
    // fill, a line, a barcode with its text and a picture.
    void addEveryKindOfObject()
    {
        TReportPage &page = report.addPage();
        page.setPaperWidth(100);
        page.setPaperHeight(60);
        TMasterDataBand &band = page.addMasterData();
        band.setHeight(220);
        const auto addMemo = [&](double left, double top, const QString &text, THAlign align,
                                 bool wrap) -> TMemoView & {
            TMemoView &memo = band.addMemo();
            memo.setLeft(left);
            memo.setTop(top);
            memo.setWidth(150);
            memo.setHeight(40);
            memo.setText(text);
            memo.setHAlign(align);
            memo.setWordWrap(wrap);
            return memo;
        };
        addMemo(4, 4, QStringLiteral("Prix : 12,50 \u20ac"), THAlign::Left, false).font().size = 14;
        addMemo(4, 30, QStringLiteral("Cr\u00e8me br\u00fbl\u00e9e"), THAlign::Right, false)
            .frame()
            .setAll(true);
        TMemoView &filled = addMemo(4, 60, QStringLiteral("Centr\u00e9"), THAlign::Center, false);
        filled.setFillColor(QColor(200, 220, 255));
        filled.font().bold = true;
        addMemo(170, 4, QStringLiteral("Une description assez longue pour aller sur trois lignes"),
                THAlign::Left, true)
            .setHeight(80);
        // Wrapped in a cell of one line, which shows the first.
        addMemo(170, 90, QStringLiteral("Champ 10 de l'article 10 en r\u00e9serve"), THAlign::Right,
                true)
            .setHeight(18);
        TLineView &line = band.addLine();
        line.setLeft(4);
        line.setTop(110);
        line.setWidth(300);
        line.setLineWidth(2);
        TShapeView &shape = band.addShape();
        shape.setLeft(200);
        shape.setTop(120);
        shape.setWidth(60);
        shape.setHeight(40);
        shape.setFillColor(QColor(255, 200, 0));
        // Half transparent, over the shape.
        TShapeView &veil = band.addShape();
        veil.setLeft(230);
        veil.setTop(100);
        veil.setWidth(60);
        veil.setHeight(40);
        veil.setFillColor(QColor(0, 0, 255, 128));
        TBarcodeView &barcode = band.addBarcode();
        barcode.setLeft(4);
        barcode.setTop(120);
        barcode.setHeight(60);
        barcode.setShowText(true);
        barcode.setZoom(2);
        QImage logo(16, 16, QImage::Format_RGB32);
        logo.fill(Qt::darkGreen);
        TPictureView &picture = band.addPicture();
        picture.setLeft(300);
        picture.setTop(120);
        picture.setWidth(40);
        picture.setHeight(40);
        picture.setPicture(logo);
    }

    TReport report;
};

TEST_F(ReportExport, EachPdfPageHasItsPapersSize)
{
    addLabelPage(58, 40);
    addLabelPage(100, 50);
    addLabelPage(101.6, 152.4);
    const TPrepareResult result = PrepareReport(report);
    ASSERT_TRUE(result.succeeded());
    const std::vector<QSizeF> boxes = MediaBoxes(pdfOf(*result.report));
    const std::vector<QSizeF> papers = {{58, 40}, {100, 50}, {101.6, 152.4}};
    ASSERT_EQ(boxes.size(), papers.size());
    for (size_t i = 0; i < papers.size(); ++i) {
        EXPECT_NEAR(boxes[i].width(), papers[i].width() * PointsPerMm, 0.5) << i;
        EXPECT_NEAR(boxes[i].height(), papers[i].height() * PointsPerMm, 0.5) << i;
    }
}

TEST_F(ReportExport, BarsAndTextStayVectorsInAPdf)
{
    addLabelPage(58, 40);
    TPrepareResult result = PrepareReport(report);
    ASSERT_TRUE(result.succeeded());
    const QByteArray vectors = pdfOf(*result.report);
    EXPECT_FALSE(vectors.contains("/Subtype /Image"));
    EXPECT_TRUE(vectors.contains("/FontFile2"));

    QImage logo(8, 8, QImage::Format_RGB32);
    logo.fill(Qt::red);
    TPictureView &picture =
        static_cast<TMasterDataBand &>(*report.pages()[0]->bands()[0]).addPicture();
    picture.setPicture(logo);
    picture.setWidth(20);
    picture.setHeight(20);
    result = PrepareReport(report);
    ASSERT_TRUE(result.succeeded());
    EXPECT_TRUE(pdfOf(*result.report).contains("/Subtype /Image"));
}

TEST_F(ReportExport, APdfOfManyPagesIsWrittenPageByPage)
{
    TMasterDataBand &band = addLabelPage(58, 40);
    band.setDataSet(
        &report.addDataSet(std::make_unique<test::RowsDataSet>("Rows", test::NumberedRows(3))));
    band.setHeight(500);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(ExportReportToPdf(report, buffer).isEmpty());
    EXPECT_EQ(MediaBoxes(buffer.data()).size(), 3u);

    report.setBeforePrint([](TReportView &sender) {
        if (dynamic_cast<TBarcodeView *>(&sender))
            throw EReportError("No code");
    });
    QBuffer failed;
    failed.open(QIODevice::WriteOnly);
    EXPECT_EQ(ExportReportToPdf(report, failed), QStringList{"No code"});
}

TEST_F(ReportExport, APdfPageLooksAsThePageDrawnOnAnImage)
{
    addEveryKindOfObject();
    const TPrepareResult result = PrepareReport(report);
    ASSERT_TRUE(result.succeeded());
    const QImage drawn = RenderPageImage(result.report->pages[0], 150);
    const QImage read = PopplerPage(pdfOf(*result.report), 150);
    ASSERT_FALSE(read.isNull());
    EXPECT_LE(std::abs(read.width() - drawn.width()), 1);
    EXPECT_LE(std::abs(read.height() - drawn.height()), 1);
    const ImageDifference difference = CompareImages(drawn, read);
    EXPECT_GT(difference.dark, 0.05);
    EXPECT_LT(difference.differing, 0.01);
}

TEST_F(ReportExport, APdfIsSoundWithItsFontsEmbeddedAsSubsetsAndItsTextReadable)
{
    addEveryKindOfObject();
    const TPrepareResult result = PrepareReport(report);
    ASSERT_TRUE(result.succeeded());
    const QByteArray pdf = pdfOf(*result.report);

    ExpectQpdfFindsNoFault(pdf);

    EXPECT_TRUE(
        test::PdfToolOutput(QStringLiteral("pdfinfo"), pdf).contains(QStringLiteral("Quorvel")));

    // After the two heading lines, one line a font: name (with its subset tag), type, encoding,
    // embedded, subset, ToUnicode.
    const QStringList fonts =
        test::PdfToolOutput(QStringLiteral("pdffonts"), pdf).split('\n', Qt::SkipEmptyParts);
    ASSERT_GE(fonts.size(), 4) << fonts.join('\n').toStdString();
    for (const QString &font : fonts.mid(2)) {
        EXPECT_TRUE(font.contains(QRegularExpression(QStringLiteral("^[A-Z]{6}\\+"))))
            << font.toStdString();
        EXPECT_TRUE(font.contains(QRegularExpression(QStringLiteral(" yes +yes +yes "))))
            << font.toStdString();
    }

    const QString text =
        test::PdfToolOutput(QStringLiteral("pdftotext"), pdf, {QStringLiteral("-")});
    for (const QString &expected :
         {QStringLiteral("Prix : 12,50 \u20ac"), QStringLiteral("Cr\u00e8me br\u00fbl\u00e9e"),
          QStringLiteral("Centr\u00e9"), QStringLiteral("description"),
          QStringLiteral("Champ 10 de l'article")}) {
        EXPECT_TRUE(text.contains(expected))
            << expected.toStdString() << " in " << text.toStdString();
    }
}

// Each kind of font the PDF embeds: TrueType (subset), OpenType with CFF outlines (whole), and a
// Type 1 font, of which Qt gives no tables (the list's "Comic Sans MS" title resolves to one on
// the build machine), as outlines.
TEST_F(ReportExport, TextsInEveryKindOfFontLookTheSameAndReadBack)
{
    TReportPage &page = report.addPage();
    page.setPaperWidth(100);
    page.setPaperHeight(40);
    TMasterDataBand &band = page.addMasterData();
    band.setHeight(140);
    const QStringList fonts = {QStringLiteral("DejaVu Serif"), QStringLiteral("Nimbus Sans [UKWN]"),
                               QStringLiteral("Z003 [urw]")};
    for (int i = 0; i < fonts.size(); ++i) {
        TMemoView &memo = band.addMemo();
        memo.setTop(i * 40);
        memo.setWidth(300);
        memo.setHeight(40);
        memo.setText(QStringLiteral("\u00c9picerie du coin %1").arg(i));
        memo.font().name = fonts[i];
        memo.font().size = 20;
    }
    const TPrepareResult result = PrepareReport(report);
    ASSERT_TRUE(result.succeeded());
    const QByteArray pdf = pdfOf(*result.report);
    const QString text =
        test::PdfToolOutput(QStringLiteral("pdftotext"), pdf, {QStringLiteral("-")});
    for (int i = 0; i < fonts.size(); ++i)
        EXPECT_TRUE(text.contains(QStringLiteral("\u00c9picerie du coin %1").arg(i))) << i;
    // Each font embedded, with its ToUnicode map.
    const QString kinds = test::PdfToolOutput(QStringLiteral("pdffonts"), pdf);
    EXPECT_EQ(kinds.count(QRegularExpression(QStringLiteral(" yes +(yes|no) +yes "))), 3)
        << kinds.toStdString();
    // As much ink as on an image: every glyph is there. (Large glyphs placed by the fonts' own
    // advances drift from the hinted ones along a line, too far for a comparison pixel by pixel.)
    const QImage drawn = RenderPageImage(result.report->pages[0], 150);
    const QImage read = PopplerPage(pdf, 150);
    const double drawnInk = CompareImages(drawn, read).dark;
    const double readInk = CompareImages(read, drawn).dark;
    EXPECT_GT(drawnInk, 0.02);
    EXPECT_NEAR(readInk, drawnInk, drawnInk / 10);

    ExpectQpdfFindsNoFault(pdf);
}

TEST_F(ReportExport, APdfThatCannotBeWrittenWholeIsReported)
{
    addEveryKindOfObject();
    const TPrepareResult result = PrepareReport(report);
    ASSERT_TRUE(result.succeeded());
    for (const qint64 room : {0, 100, 2000}) {
        FullDevice full(room);
        EXPECT_FALSE(ExportPdf(*result.report, full)) << room;
    }
    FullDevice full(500);
    EXPECT_EQ(ExportReportToPdf(report, full), QStringList{"The PDF file cannot be written."});
}

TEST_F(ReportExport, ImagesHaveThePagesSizeAtTheirResolution)
{
    addLabelPage(58, 40);
    const TPrepareResult result = PrepareReport(report);
    ASSERT_TRUE(result.succeeded());
    const QImage image = RenderPageImage(result.report->pages[0], 203);
    EXPECT_EQ(image.size(), QSize(464, 320));
    EXPECT_EQ(image.pixel(image.width() - 1, image.height() - 1), qRgb(255, 255, 255));

    QBuffer png;
    png.open(QIODevice::WriteOnly);
    ASSERT_TRUE(ExportPng(result.report->pages[0], png, 96));
    EXPECT_EQ(QImage::fromData(png.data(), "PNG").size(), QSize(220, 152));
}

}  // namespace
