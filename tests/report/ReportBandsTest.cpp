/*
 * Tests that preparing a report turns its page's bands into printed pages. The ReportBands fixture
 * builds a TReport with one 100 x 100 mm page without margins, adds bands and memos to it, and
 * runs PrepareReport, whose prepared pages hold the printed objects in printing order. The tests
 * cover page breaks with headers and footers, where the summary lands, stretched bands and the
 * memos they move, odd-line shading, the date and time names, the page frame, and the sizes that
 * paper codes give. Objects are looked up by their index in a page, so each test depends on the
 * order in which it added them.
 */
#include <gtest/gtest.h>

#include <QDate>
#include <QLocale>

#include "TestReports.h"
#include "framework/report/LineView.h"
#include "framework/report/MemoView.h"
#include "framework/report/Report.h"
#include "framework/report/ReportPreparation.h"
#include "framework/report/ReportUnits.h"
#include "framework/report/ShapeView.h"

using namespace qv;

namespace {

// A list on pages of 100 x 100 mm without margins: a page header and a column header at the top,
// a footer at the bottom, rows of 20 units between them, a summary after the last row.
class ReportBands : public ::testing::Test {
protected:
    // Margins of zero put the first band at the page's top edge, so the tops the tests expect are
    // offsets from 0 in report units.
    ReportBands()
    {
        page.setPaperWidth(100);
        page.setPaperHeight(100);
        page.setLeftMargin(0);
        page.setTopMargin(0);
        page.setRightMargin(0);
        page.setBottomMargin(0);
    }

    // Each text memo is 200 units wide and 15 high unless the caller changes it afterwards through
    // the returned reference.
    static TMemoView &addText(TReportBand &band, const QString &text, double top = 0)
    {
        TMemoView &memo = band.addMemo();
        memo.setText(text);
        memo.setTop(top);
        memo.setWidth(200);
        memo.setHeight(15);
        return memo;
    }

    // Adds a data band bound to a new data set of count numbered rows, with a memo printing each
    // row's No field. The tests expect 0 for the first row and count - 1 for the last.
    TMasterDataBand &addRows(int count, double height = 20)
    {
        TMasterDataBand &band = page.addMasterData();
        band.setHeight(height);
        band.setDataSet(&report.addDataSet(
            std::make_unique<test::RowsDataSet>("Rows", test::NumberedRows(count))));
        TMemoView &memo = addText(band, "No");
        memo.setDataSet(band.dataSet());
        memo.setDataField("No");
        return band;
    }

    // Gives null for a printed object that is not a memo, so callers can pass over shapes and
    // lines.
    static const TMemoView *memo(const std::unique_ptr<TReportView> &view)
    {
        return dynamic_cast<const TMemoView *>(view.get());
    }

    // Collects the texts of a page's memos in their printed order, skipping every other object.
    static QStringList textsOf(const TPreparedPage &prepared)
    {
        QStringList texts;
        for (const auto &object : prepared.objects) {
            if (const TMemoView *printed = memo(object))
                texts << printed->text();
        }
        return texts;
    }

    // Returns null when preparation failed. The expectation prints the errors so the failure says
    // why, and callers assert on the pointer before using it.
    std::shared_ptr<const TPreparedReport> prepare()
    {
        TPrepareResult result = PrepareReport(report);
        EXPECT_TRUE(result.succeeded()) << result.errors.join("\n").toStdString();
        return result.report;
    }

    TReport report;
    TReportPage &page = report.addPage();
};

TEST_F(ReportBands, PagesBreakWithTheirHeadersAndFootersAndTheSummaryEndsTheList)
{
    // Bands are added out of their printing order: their kind places them.
    TReportBand &summary = page.addReportSummary();
    summary.setHeight(30);
    addText(summary, "Rows: [COUNT(0)]");
    addRows(113);
    TReportBand &footer = page.addPageFooter();
    footer.setHeight(20);
    addText(footer, "Footer");
    TReportBand &header = page.addPageHeader();
    header.setHeight(40);
    addText(header, "Page: [Page]");
    TReportBand &columns = page.addColumnHeader();
    columns.setHeight(17);
    addText(columns, "Number");

    const auto prepared = prepare();
    ASSERT_TRUE(prepared);
    // 377.95 units a page: 40 + 17 at the top, 20 at the bottom, room for 15 rows between.
    ASSERT_EQ(prepared->pages.size(), 8u);
    // The footer is pinned to the page's bottom whatever the rows above it: 377.95 - 20 = 357.95.
    const double footerTop = MmToReportUnits(100) - 20;
    // Counts data rows across all pages, so they must come in order from 0, each once.
    int row = 0;
    for (size_t index = 0; index < prepared->pages.size(); ++index) {
        const TPreparedPage &printed = prepared->pages[index];
        const QStringList texts = textsOf(printed);
        SCOPED_TRACE(index);
        EXPECT_EQ(texts.mid(0, 2),
                  (QStringList{QStringLiteral("Page: %1").arg(index + 1), "Number"}));
        EXPECT_EQ(texts.last(), "Footer");
        EXPECT_DOUBLE_EQ(printed.objects.back()->top(), footerTop);
        // The column header, as the second object of each page, starts right under the 40 units of
        // the page header.
        EXPECT_EQ(printed.objects[1]->top(), 40);
        for (const auto &object : printed.objects) {
            // A row memo prints its index: finding the next expected number counts it, and its
            // bottom must not pass the footer's top.
            if (memo(object)->text() == QString::number(row)) {
                EXPECT_LE(object->top() + 20, footerTop);
                ++row;
            }
        }
    }
    // All 113 rows are printed once: 7 full pages of 15 make 105, and the 8 left go to page 8.
    EXPECT_EQ(row, 113);
    // The last page holds the last 8 rows and the summary under them.
    const QStringList last = textsOf(prepared->pages.back());
    // Page header, column header, 8 rows, summary and footer make 12 texts, and the summary's
    // count covers all 113 rows.
    EXPECT_EQ(last.size(), 2 + 8 + 1 + 1);
    EXPECT_EQ(last.mid(last.size() - 3), (QStringList{"112", "Rows: 113", "Footer"}));
}

TEST_F(ReportBands, ASummaryThatDoesNotFitUnderTheLastRowGoesToANewPage)
{
    addRows(16);  // a page and one row: 16 x 20 + 30 > 377.95
    TReportBand &summary = page.addReportSummary();
    // 16 rows take 320 of 377.95 units, leaving 57.95, less than 60, so the summary starts page 2.
    summary.setHeight(60);
    addText(summary, "[COUNT(0)] rows on [Page] pages");
    const auto prepared = prepare();
    ASSERT_TRUE(prepared);
    ASSERT_EQ(prepared->pages.size(), 2u);
    // [Page] in the summary gives the page it is printed on, 2, while the count still covers all
    // 16 rows.
    EXPECT_EQ(textsOf(prepared->pages[1]), (QStringList{"16 rows on 2 pages"}));
    // Without margins, the summary's first object sits at the page's top, 0.
    EXPECT_EQ(prepared->pages[1].objects[0]->top(), 0);
}

TEST_F(ReportBands, AListWithoutRowsIsOnePageWithItsHeadersAndSummary)
{
    page.addPageHeader().setHeight(10);
    addText(page.addColumnHeader(), "Number");
    // With no rows the data band prints nothing and the page header has no memo, so only the
    // column heading and a count of 0 are printed.
    addRows(0);
    addText(page.addReportSummary(), "Rows: [COUNT(0)]");
    const auto prepared = prepare();
    ASSERT_TRUE(prepared);
    ASSERT_EQ(prepared->pages.size(), 1u);
    EXPECT_EQ(textsOf(prepared->pages[0]), (QStringList{"Number", "Rows: 0"}));
}

TEST_F(ReportBands, AStretchedBandGrowsToItsLongestTextAndItsAlignedObjectsFollow)
{
    // Each printed row has six objects in this order: the No memo (0), shade (1), rule (2), reach
    // (3), note (4) and fixed (5).
    TMasterDataBand &band = addRows(2, 20);
    band.setStretched(true);
    TShapeView &shade = band.addShape();
    // Client alignment makes the shape cover the whole band, so it grows with it.
    shade.setAlign(TViewAlign::Client);
    TLineView &rule = band.addLine();
    // A bottom-aligned line follows the band's bottom edge.
    rule.setAlign(TViewAlign::Bottom);
    rule.setWidth(50);
    TMemoView &reach = band.addMemo();
    reach.setTop(5);
    // MaxHeight stretches this memo down to the band's bottom, however the band grew.
    reach.setStretchMode(TStretchMode::MaxHeight);
    TMemoView &note = addText(band, "", 4);
    note.setWidth(120);
    note.setStretchMode(TStretchMode::ActualHeight);
    // The text wraps to several lines at 120 units; a memo that does not stretch keeps its height.
    note.setText(QString("many words in a row ").repeated(3));
    TMemoView &fixed = addText(band, QString("never grows ").repeated(8), 2);
    fixed.setWidth(120);

    TReportBand &summary = page.addReportSummary();
    summary.setHeight(10);
    summary.addShape();

    const auto prepared = prepare();
    ASSERT_TRUE(prepared);
    ASSERT_EQ(prepared->pages.size(), 1u);
    const auto &objects = prepared->pages[0].objects;
    ASSERT_EQ(objects.size(), 13u);  // two rows of six, the summary
    // The note grows the most, so its bottom is the band's new height.
    const double grown = objects[4]->top() + objects[4]->height();
    EXPECT_GT(grown, 40);
    // The shade spans the page's full width of 100 mm, which has no margins, and the whole grown
    // height.
    EXPECT_EQ(objects[1]->rect(), QRectF(0, 0, MmToReportUnits(100), grown));
    // The bottom-aligned line starts where the grown band ends.
    EXPECT_EQ(objects[2]->top(), grown);
    // The MaxHeight memo ends where the band ends.
    EXPECT_EQ(objects[3]->rect().bottom(), grown);
    // A memo without a stretch mode keeps its 15 units, although its text needs more.
    EXPECT_EQ(objects[5]->height(), 15);
    // The next row and the summary start where the grown band ends.
    EXPECT_EQ(objects[6]->top(), grown);
    EXPECT_EQ(objects[12]->top(), 2 * grown);
}

// A grid of memos: a grown one moves every memo that starts below its line, in any column, so
// that the grid's lines stay lines; a band that is not stretched moves nothing.
TEST_F(ReportBands, MemosBelowAGrownOneMoveDownAndKeepTheirLines)
{
    // The same grid is built twice: a stretched band moves the cells below a grown one, and a band
    // that is not stretched keeps every top.
    for (const bool stretched : {true, false}) {
        SCOPED_TRACE(stretched);
        TReport grid;
        TReportPage &sheet = grid.addPage();
        TMasterDataBand &band = sheet.addMasterData();
        band.setStretched(stretched);
        const auto cell = [&](double left, double top, const QString &text) -> TMemoView & {
            TMemoView &memo = band.addMemo();
            memo.setLeft(left);
            memo.setTop(top);
            memo.setWidth(100);
            memo.setHeight(14);
            memo.setText(text);
            memo.setStretchMode(TStretchMode::ActualHeight);
            return memo;
        };
        cell(0, 0, QStringLiteral("short"));
        TMemoView &tall = cell(100, 0, QStringLiteral("a text too long for one line of its memo"));
        cell(0, 14, QStringLiteral("below left"));
        cell(100, 14, QStringLiteral("below right"));
        cell(200, 28, QStringLiteral("third line"));
        const TPrepareResult result = PrepareReport(grid);
        ASSERT_TRUE(result.succeeded());
        const auto &objects = result.report->pages[0].objects;
        ASSERT_EQ(objects.size(), 5u);
        // The cells set no font, so they share one, and the tall memo's line spacing serves for
        // all of them.
        const double lineSpacing = tall.font().metrics().lineSpacing();
        // One line's memo and the tall one grew to their texts' heights.
        const double oneLine = objects[0]->height() - 14;
        const double grown = objects[1]->height() - 14;
        // A single line needs its line spacing plus a gap above and below it; the growth is that
        // total minus the 14 units the memo had.
        EXPECT_NEAR(oneLine, lineSpacing + 2 * TMemoView::GapY - 14, 1e-9);
        EXPECT_GT(grown, oneLine + lineSpacing);
        const double top = MmToReportUnits(sheet.topMargin());
        EXPECT_EQ(objects[0]->top(), top);
        // The memo under the short one moves by the tall memo's growth as well, so both cells of
        // the second line keep one top.
        EXPECT_EQ(objects[2]->top(), top + 14 + (stretched ? grown : 0));
        EXPECT_EQ(objects[3]->top(), objects[2]->top());
        // The third line lies below both rows: it moves by the first row's growth, set by the tall
        // memo, plus the second row's, whose memos hold one line each.
        EXPECT_DOUBLE_EQ(objects[4]->top(), top + 28 + (stretched ? grown + oneLine : 0));
    }
}

TEST_F(ReportBands, OddLinesOfADataBandAreShaded)
{
    // Four rows whose field holds the text "[Page]", to show that a field's value is printed
    // without being replaced.
    std::vector<TVariantRecord> rows(4, TVariantRecord(QVariantMap{{"Text", "[Page]"}}));
    TMasterDataBand &band = page.addMasterData();
    band.setHeight(20);
    band.setDataSet(&report.addDataSet(std::make_unique<test::RowsDataSet>("Rows", rows)));
    TMemoView &shade = band.addMemo();
    // A client-aligned memo with an odd-line colour acts as the row's shading.
    shade.setOddLineColor(Qt::gray);
    shade.setAlign(TViewAlign::Client);
    addText(band, "[Line]");
    // A value of a data field is printed as it is, even when it looks like a bracketed name.
    TMemoView &field = addText(band, "Text");
    field.setDataSet(band.dataSet());
    field.setDataField("Text");

    const auto prepared = prepare();
    ASSERT_TRUE(prepared);
    const auto &objects = prepared->pages[0].objects;
    ASSERT_EQ(objects.size(), 12u);
    for (int row = 0; row < 4; ++row) {
        SCOPED_TRACE(row);
        const bool odd = row % 2 == 0;  // lines count from 1
        // Each row prints three objects: the shade, the line number and the field.
        EXPECT_EQ(memo(objects[3 * row])->fillColor(), odd ? QColor(Qt::gray) : QColor());
        EXPECT_EQ(memo(objects[3 * row + 1])->text(), QString::number(row + 1));
        EXPECT_EQ(memo(objects[3 * row + 2])->text(), "[Page]");
    }
    // Only printed copies are shaded; the designed memo keeps no fill colour.
    EXPECT_FALSE(shade.fillColor().isValid());
}

TEST_F(ReportBands, DateAndTimeAreTheLocalesShortForms)
{
    TReportBand &header = page.addPageHeader();
    header.setHeight(20);
    // [Unknown] names nothing, so it is printed as written.
    addText(header, "[Date] [Time] [Unknown]");
    // The date must be the locale's short form of today, followed by a space before the time.
    const QString today = QLocale().toString(QDate::currentDate(), QLocale::ShortFormat);
    const auto prepared = prepare();
    ASSERT_TRUE(prepared);
    const QString printed = textsOf(prepared->pages[0]).value(0);
    EXPECT_TRUE(printed.startsWith(today + ' ')) << printed.toStdString();
    EXPECT_TRUE(printed.endsWith(" [Unknown]")) << printed.toStdString();
    // [Time] must be replaced; its exact form is not compared because the time changes.
    EXPECT_FALSE(printed.contains("[Time]"));
}

TEST_F(ReportBands, APageFrameLiesAlongTheMarginsOfEveryPage)
{
    // Margins of 10, 20, 5 and 15 mm on a 100 x 100 mm page leave 85 x 65 mm inside them.
    page.setLeftMargin(10);
    page.setTopMargin(20);
    page.setRightMargin(5);
    page.setBottomMargin(15);
    addRows(1);
    const auto unframed = prepare();
    ASSERT_TRUE(unframed);
    // Without a frame, the only object printed is the row's memo.
    EXPECT_EQ(unframed->pages[0].objects.size(), 1u);

    // Turning on every side of the page's frame adds a shape ahead of the bands' objects.
    page.frame().setAll(true);
    page.frame().width = 2;
    const auto framed = prepare();
    ASSERT_TRUE(framed);
    // The frame is the page's first object.
    const auto *frame = dynamic_cast<const TShapeView *>(framed->pages[0].objects[0].get());
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->frame(), page.frame());
    // The frame has no fill, so it hides nothing under it.
    EXPECT_FALSE(frame->fillColor().isValid());
    // The frame starts at the left and top margins; its size is 100 - 10 - 5 = 85 by 100 - 20 - 15
    // = 65 mm.
    EXPECT_EQ(frame->rect(), QRectF(MmToReportUnits(10), MmToReportUnits(20), MmToReportUnits(85),
                                    MmToReportUnits(65)));
}

TEST(ReportPage, AStandardPaperCodeGivesThePageItsSize)
{
    struct Case {
        int code;
        TPageOrientation orientation;
        QSizeF size;  // millimetres
    } cases[] = {
        {1, TPageOrientation::Portrait, {215.9, 279.4}},
        {1, TPageOrientation::Landscape, {279.4, 215.9}},
        {9, TPageOrientation::Portrait, {210, 297}},
        {5, TPageOrientation::Portrait, {215.9, 355.6}},
        // Codes of no standard paper keep the page's own size.
        {CustomPaperSize, TPageOrientation::Portrait, {50, 30}},
        {0, TPageOrientation::Portrait, {50, 30}},
        {-7, TPageOrientation::Portrait, {50, 30}},
        {99999, TPageOrientation::Portrait, {50, 30}},
    };
    for (const Case &c : cases) {
        TReport report;
        TReportPage &page = report.addPage();
        page.setPaperWidth(50);
        page.setPaperHeight(30);
        // For landscape cases the orientation is set first and the 50 x 30 size set again
        // afterwards, so every case starts from that size before its code is applied.
        if (c.orientation == TPageOrientation::Landscape)
            page.setOrientation(c.orientation);
        if (c.orientation == TPageOrientation::Landscape) {
            page.setPaperWidth(50);
            page.setPaperHeight(30);
        }
        page.setPaperSize(c.code);
        SCOPED_TRACE(c.code);
        // The code is kept as given, even when it names no standard paper.
        EXPECT_EQ(page.paperSize(), c.code);
        // Sizes are compared within 0.05 mm, and a landscape page swaps the width and height.
        EXPECT_NEAR(page.paperWidth(), c.size.width(), 0.05);
        EXPECT_NEAR(page.paperHeight(), c.size.height(), 0.05);
    }
}

}  // namespace
