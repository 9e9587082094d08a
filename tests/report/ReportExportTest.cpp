#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QRegularExpression>

#include "TestReports.h"
#include "framework/report/BarcodeView.h"
#include "framework/report/MemoView.h"
#include "framework/report/PictureView.h"
#include "framework/report/Report.h"
#include "framework/report/ReportError.h"
#include "framework/report/ReportExport.h"
#include "framework/report/ReportPreparation.h"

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
