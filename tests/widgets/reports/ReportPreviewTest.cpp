/*
 * Checks TReportPreview on a single 100 x 50 mm page whose left half is a black box. PageWidth and
 * WholePage fit the page to the viewport minus 20 pixels, and setZoom switches to the Default mode
 * and keeps its zoom through a resize. The painted dark area matches the box and vanishes once the
 * report is cleared with nullptr.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "framework/report/PreparedReport.h"
#include "framework/report/ReportUnits.h"
#include "framework/report/ShapeView.h"
#include "framework/widgets/reports/TReportPreview.h"

using namespace qv;

namespace {

// One page of 100 x 50 mm with a black box over its left half.
std::shared_ptr<const TPreparedReport> HalfBlackPage()
{
    auto box = std::make_unique<TShapeView>();
    box->setWidth(MmToReportUnits(50));
    box->setHeight(MmToReportUnits(50));
    box->setFillColor(Qt::black);
    auto report = std::make_shared<TPreparedReport>();
    report->pages.push_back(TPreparedPage{100, 50, {}});
    report->pages[0].objects.push_back(std::move(box));
    return report;
}

class ReportPreview : public ::testing::Test {
protected:
    void SetUp() override
    {
        preview.resize(600, 400);
        preview.show();
        preview.showPreparedReport(HalfBlackPage());
    }

    // The page's size on screen at a zoom.
    double pageWidthAt(double zoom) const
    {
        // Converts 100 mm to report units, then to pixels by zoom times logical dpi per
        // ReportUnitsPerInch. For example, at zoom 1 and 96 dpi, 100 mm is about 3.94 inches, or
        // about 378 pixels.
        return MmToReportUnits(100) * zoom * preview.viewport()->logicalDpiX() / ReportUnitsPerInch;
    }

    TReportPreview preview;
};

TEST_F(ReportPreview, ZoomModesFitThePageOrUseTheSetZoom)
{
    const QSize viewport = preview.viewport()->size();
    preview.setZoomMode(TZoomMode::PageWidth);
    // PageWidth leaves exactly 20 pixels of the viewport width unused.
    EXPECT_NEAR(pageWidthAt(preview.zoom()), viewport.width() - 20, 1e-6);

    preview.setZoomMode(TZoomMode::WholePage);
    const double whole = preview.zoom();
    EXPECT_LE(pageWidthAt(whole), viewport.width() - 20 + 1e-6);
    // The page is half as tall as it is wide, so half the width is its height. A whole page must
    // fit both ways.
    EXPECT_LE(pageWidthAt(whole) / 2, viewport.height() - 20 + 1e-6);

    preview.setZoom(0.5);
    EXPECT_EQ(preview.zoomMode(), TZoomMode::Default);
    EXPECT_EQ(preview.zoom(), 0.5);
    // A zoom that was set by hand stays the same when the preview is resized.
    preview.resize(300, 300);
    EXPECT_EQ(preview.zoom(), 0.5);
}

TEST_F(ReportPreview, PaintsThePageAndNothingOnceCleared)
{
    preview.setZoomMode(TZoomMode::PageWidth);
    // Counts the pixels of a viewport grab whose gray value is below 20.
    const auto darkPixels = [&] {
        const QImage image = preview.viewport()->grab().toImage();
        int dark = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) dark += qGray(image.pixel(x, y)) < 20 ? 1 : 0;
        }
        return dark;
    };
    const double half = pageWidthAt(preview.zoom()) / 2;
    // The box is a square half the page wide, so it covers about half² pixels. The 4·half
    // tolerance allows one pixel of edge on each side. For example, a 560-pixel page gives 78400 ±
    // 1120.
    EXPECT_NEAR(darkPixels(), half * half, 4 * half);

    preview.showPreparedReport(nullptr);
    EXPECT_EQ(preview.preparedReport(), nullptr);
    EXPECT_EQ(darkPixels(), 0);
}

}  // namespace
