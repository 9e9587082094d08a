/*
 * Tests of PrepareReport, which turns a designed TReport into a prepared one whose pages hold
 * printed copies of the design's objects. The fixture builds pages without margins, numbered-row
 * data sets and memos bound to a field; each test runs PrepareReport and checks the copies' texts,
 * boxes, visibility and shared state, and often that the design itself is left as it was. A
 * handler set with setBeforePrint runs on each copy before it is placed, and what it throws ends
 * up in result.errors. The last tests cover clear and page orientation.
 */
#include <gtest/gtest.h>

#include <utility>

#include "TestReports.h"
#include "framework/report/MemoView.h"
#include "framework/report/RecordDataSet.h"
#include "framework/report/Report.h"
#include "framework/report/ReportError.h"
#include "framework/report/ReportPreparation.h"
#include "framework/report/ReportUnits.h"
#include "framework/report/ShapeView.h"

using namespace qv;

namespace {

class ReportPreparation : public ::testing::Test {
protected:
    // A page with no margins, so positions on the page are the band's.
    TReportPage &addPage(double widthMm = 100, double heightMm = 100)
    {
        TReportPage &page = report.addPage();
        page.setPaperWidth(widthMm);
        page.setPaperHeight(heightMm);
        page.setLeftMargin(0);
        page.setTopMargin(0);
        page.setRightMargin(0);
        page.setBottomMargin(0);
        return page;
    }

    // The memo's own text is the field name, so a test can tell the design, which keeps that text,
    // from a printed copy, which shows the row's value.
    TMemoView &addFieldMemo(TReportBand &band, TReportDataSet &data, const QString &field)
    {
        TMemoView &memo = band.addMemo();
        memo.setDataSet(&data);
        memo.setDataField(field);
        memo.setText(field);
        return memo;
    }

    TReportDataSet &addRows(int count)
    {
        return report.addDataSet(
            std::make_unique<test::RowsDataSet>("Rows", test::NumberedRows(count)));
    }

    // The static_cast is only sound for memos; callers pass no other kind of view.
    static QString textOf(const TReportView &view)
    {
        return static_cast<const TMemoView &>(view).text();
    }

    // The top-left corner of each prepared object in page order, so that a whole layout compares
    // as one list.
    static std::vector<QPointF> positions(const TPreparedPage &page)
    {
        std::vector<QPointF> result;
        for (const auto &object : page.objects) result.emplace_back(object->left(), object->top());
        return result;
    }

    TReport report;
};

TEST_F(ReportPreparation, MemosPrintTheFieldsOfTheCurrentRow)
{
    TVariantRecord item(QVariantMap{{"Name", "Milk"}, {"Price", 1.5}, {"Hidden", "x"}});
    // The field list keeps Name and Price whatever their case, and leaves Hidden out, so the
    // Hidden memo prints an empty text; Absent names no column of the record.
    TReportDataSet &data = report.addDataSet(
        std::make_unique<TRecordDataSet>("Item", item, QStringList{"NAME", "price", "Absent"}));
    // The row was copied: later changes of the record do not reach the report.
    item.setValue("Name", "Bread");

    TReportPage &page = addPage();
    page.setLeftMargin(10);
    page.setTopMargin(5);
    TMasterDataBand &band = page.addMasterData();
    band.setDataSet(&data);
    band.setHeight(50);
    addFieldMemo(band, data, "Name").setLeft(3);
    TMemoView &price = addFieldMemo(band, data, "Price");
    // The numeric format "%.2f" turns the price 1.5 into "1.50".
    price.displayFormat() = {TDisplayFormatKind::Numeric, "%.2f"};
    addFieldMemo(band, data, "Hidden");
    band.addMemo().setText("Literal");

    const TPrepareResult result = PrepareReport(report);
    ASSERT_TRUE(result.succeeded()) << result.errors.join("; ").toStdString();
    ASSERT_EQ(result.report->pages.size(), 1u);
    const TPreparedPage &printed = result.report->pages[0];
    ASSERT_EQ(printed.objects.size(), 4u);
    EXPECT_EQ(textOf(*printed.objects[0]), "Milk");
    EXPECT_EQ(textOf(*printed.objects[1]), "1.50");
    EXPECT_EQ(textOf(*printed.objects[2]), "");
    EXPECT_EQ(textOf(*printed.objects[3]), "Literal");
    // A copy's position is the page margin, converted from millimetres, plus the object's place in
    // the band: 10 mm plus 3 across, 5 mm plus 0 down.
    EXPECT_DOUBLE_EQ(printed.objects[0]->left(), MmToReportUnits(10) + 3);
    EXPECT_DOUBLE_EQ(printed.objects[0]->top(), MmToReportUnits(5));
    EXPECT_EQ(printed.widthMm, 100);
    // The design keeps its own texts.
    EXPECT_EQ(static_cast<const TMemoView &>(*band.objects()[0]).text(), "Name");
}

TEST_F(ReportPreparation, TheBeforePrintHandlerWorksOnThePrintedCopy)
{
    TReportPage &page = addPage();
    TMasterDataBand &band = page.addMasterData();
    band.setDataSet(&addRows(2));
    for (int tag = 1; tag <= 3; ++tag) band.addMemo().setTag(tag);

    int calls = 0;
    report.setBeforePrint([&](TReportView &sender) {
        ++calls;
        if (sender.tag() == 2)
            sender.setVisible(false);
    });
    TPrepareResult result = PrepareReport(report);
    ASSERT_TRUE(result.succeeded());
    // Two rows of three memos call the handler six times; hiding the tag-2 copy drops one object
    // per row, so 6 - 2 = 4 objects are printed.
    EXPECT_EQ(calls, 6);
    EXPECT_EQ(result.report->pages[0].objects.size(), 4u);
    // The design memo with tag 2 stays visible, because the handler only ever sees copies.
    EXPECT_TRUE(band.objects()[1]->visible());

    report.setBeforePrint([](TReportView &sender) {
        if (sender.tag() == 3)
            throw EReportError("Picture missing");
    });
    // An EReportError thrown from the handler fails the preparation, and its message becomes the
    // only error.
    result = PrepareReport(report);
    EXPECT_FALSE(result.succeeded());
    EXPECT_EQ(result.errors, QStringList{"Picture missing"});
}

// A long list prints a memo of the design on every row: the copies keep one look and identity
// between them, and a copy that changes its own leaves the others and the design as they are.
TEST_F(ReportPreparation, PrintedMemosShareWhatTheyHaveAlikeUntilOneChangesIt)
{
    TReportPage &page = addPage();
    TMasterDataBand &band = page.addMasterData();
    TReportDataSet &rows = addRows(4);
    band.setDataSet(&rows);
    band.setHeight(10);
    TMemoView &design = addFieldMemo(band, rows, "No");
    design.setWidth(200);
    design.font().size = 12;
    design.setOddLineColor(Qt::gray);
    report.setBeforePrint([](TReportView &sender) {
        auto &memo = static_cast<TMemoView &>(sender);
        if (memo.dataSet()->fieldValue("No").value_or(QVariant()).toInt() == 2) {
            memo.font().bold = true;
            memo.setTag(7);
            memo.setWidth(1);
            memo.setShrinkToFit(true);
        }
    });
    const TPrepareResult result = PrepareReport(report);
    ASSERT_TRUE(result.succeeded());
    const auto &printed = result.report->pages[0].objects;
    ASSERT_EQ(printed.size(), 4u);
    const auto memo = [&](size_t row) -> const TMemoView & {
        return static_cast<const TMemoView &>(*printed[row]);
    };
    // Copies the handler leaves alone share one font and one name object with each other and with
    // the design, as their equal addresses show.
    EXPECT_EQ(&memo(0).font(), &memo(1).font());
    EXPECT_EQ(&memo(0).name(), &memo(1).name());
    EXPECT_EQ(&memo(0).font(), &memo(3).font());
    EXPECT_EQ(&memo(0).font(), &std::as_const(design).font());
    EXPECT_TRUE(memo(2).font().bold);
    EXPECT_EQ(memo(2).tag(), 7);
    // A width of 1 with shrinkToFit brings the copy's font down to size 1; the other copies keep
    // size 12.
    EXPECT_EQ(memo(2).font().size, 1);
    for (const size_t row : {0u, 1u, 3u}) {
        EXPECT_FALSE(memo(row).font().bold);
        EXPECT_EQ(memo(row).tag(), 0);
        EXPECT_EQ(memo(row).font().size, 12);
        EXPECT_FALSE(memo(row).shrinkToFit());
        // The odd-line colour fills the copies at indices 0 and 2, the first and third printed
        // lines, while the copies at indices 1 and 3 keep an invalid colour.
        EXPECT_EQ(memo(row).fillColor(), row % 2 == 0 ? QColor(Qt::gray) : QColor());
    }
    EXPECT_EQ(design.font().size, 12);
    EXPECT_EQ(design.tag(), 0);
    EXPECT_FALSE(design.shrinkToFit());
    EXPECT_FALSE(design.fillColor().isValid());
}

TEST_F(ReportPreparation, ErrorsOfAnyKindEndThePreparation)
{
    TReportPage &page = addPage();
    TMasterDataBand &band = page.addMasterData();
    TReportDataSet &data = addRows(1);
    band.setDataSet(&data);
    // The format asks for two numbers while the field gives one; the test checks only that a
    // single non-empty message comes back, not its wording.
    addFieldMemo(band, data, "No").displayFormat() = {TDisplayFormatKind::Numeric, "%d %d"};
    const TPrepareResult result = PrepareReport(report);
    EXPECT_FALSE(result.succeeded());
    ASSERT_EQ(result.errors.size(), 1);
    EXPECT_FALSE(result.errors[0].isEmpty());
}

TEST_F(ReportPreparation, ClearKeepsOnlyTheBeforePrintHandler)
{
    addPage().addMasterData().addMemo();
    addRows(1);
    report.printOptions().printer = "Zebra";
    report.previewOptions().zoomMode = TZoomMode::WholePage;
    report.setBeforePrint([](TReportView &) {});
    // One memo already holds the name Memo1, so the next one offered is Memo2.
    EXPECT_EQ(report.uniqueName("Memo"), "Memo2");

    report.clear();
    EXPECT_TRUE(report.pages().empty());
    EXPECT_TRUE(report.dataSets().empty());
    EXPECT_EQ(report.printOptions().printer, "");
    EXPECT_EQ(report.previewOptions().zoomMode, TZoomMode::Default);
    EXPECT_TRUE(bool(report.beforePrint()));
    // After clear the name counter starts again, so the first new memo is Memo1.
    EXPECT_EQ(addPage().addMasterData().addMemo().name(), "Memo1");
}

TEST_F(ReportPreparation, RowsGoAcrossTheBandColumnsThenDown)
{
    TReportPage &page = addPage();
    TMasterDataBand &band = page.addMasterData();
    band.setDataSet(&addRows(5));
    band.setHeight(20);
    band.setColumns(3);
    band.setColumnWidth(50);
    band.setColumnGap(5);
    band.addShape();
    const TPrepareResult result = PrepareReport(report);
    ASSERT_TRUE(result.succeeded());
    // Five rows across three columns of 50 with a gap of 5 put the first three rows at x = 0, 55
    // and 110 and the other two a band height (20) lower.
    const std::vector<QPointF> expected = {{0, 0}, {55, 0}, {110, 0}, {0, 20}, {55, 20}};
    EXPECT_EQ(positions(result.report->pages[0]), expected);
}

TEST_F(ReportPreparation, BandsThatDoNotFitGoToTheNextColumnOrPage)
{
    // 100 mm of printable height takes four rows of 90 units.
    TReportPage &page = addPage(100, 110);
    page.setBottomMargin(10);
    page.setColumns(2);
    TReportBand &header = page.addPageHeader();
    header.setHeight(10);
    header.addShape().setTag(99);
    TMasterDataBand &band = page.addMasterData();
    band.setDataSet(&addRows(9));
    band.setHeight(90);
    band.addShape();

    const TPrepareResult result = PrepareReport(report);
    ASSERT_TRUE(result.succeeded());
    ASSERT_EQ(result.report->pages.size(), 2u);
    // Two page columns split the 100 mm width, so the second column starts 50 mm across.
    const double column = MmToReportUnits(50);
    const std::vector<QPointF> first = {{0, 0},        {0, 10},       {0, 100},
                                        {0, 190},      {0, 280},      {column, 10},
                                        {column, 100}, {column, 190}, {column, 280}};
    // The header prints once per page, at the top of the first column only; rows start below it at
    // 10 and go down 90 at a time (10, 100, 190, 280), then carry on in the second column, eight
    // rows in all.
    EXPECT_EQ(positions(result.report->pages[0]), first);
    const std::vector<QPointF> second = {{0, 0}, {0, 10}};
    // The ninth row goes to a second page, again under the header, whose tag 99 identifies it.
    EXPECT_EQ(positions(result.report->pages[1]), second);
    EXPECT_EQ(result.report->pages[1].objects[0]->tag(), 99);
}

TEST_F(ReportPreparation, ARowPrintsOnAnEmptyPageEvenWhenItDoesNotFit)
{
    TMasterDataBand &band = addPage(50, 20).addMasterData();
    band.setDataSet(&addRows(2));
    band.setHeight(500);
    band.addShape();
    const TPrepareResult result = PrepareReport(report);
    ASSERT_TRUE(result.succeeded());
    // A band of 500 units never fits a 20 mm page, yet each row still prints on a page of its own:
    // two rows, two pages.
    EXPECT_EQ(result.report->pages.size(), 2u);
}

TEST_F(ReportPreparation, AMaxHeightMemoReachesTheBandsBottom)
{
    TMasterDataBand &band = addPage().addMasterData();
    band.setHeight(80);
    TMemoView &memo = band.addMemo();
    memo.setTop(30);
    memo.setStretchMode(TStretchMode::MaxHeight);
    const TPrepareResult result = PrepareReport(report);
    ASSERT_TRUE(result.succeeded());
    // A MaxHeight memo stretches from its top to the band's bottom: 80 - 30 = 50.
    EXPECT_DOUBLE_EQ(result.report->pages[0].objects[0]->height(), 50);
}

TEST_F(ReportPreparation, AClientAlignedObjectFillsItsBand)
{
    TReportPage &page = addPage(100, 100);
    page.setLeftMargin(10);
    page.setRightMargin(30);
    TReportBand &label = page.addPageHeader();
    label.setHeight(20);
    label.setWidth(40);
    TShapeView &outline = label.addShape();
    outline.setAlign(TViewAlign::Client);
    outline.setLeft(5);
    label.addShape().setLeft(5);
    // Without a width of its own a band spans the printable width.
    TReportBand &strip = page.addPageHeader();
    strip.setHeight(10);
    strip.addShape().setAlign(TViewAlign::Client);

    const TPrepareResult result = PrepareReport(report);
    ASSERT_TRUE(result.succeeded());
    const auto &objects = result.report->pages[0].objects;
    ASSERT_EQ(objects.size(), 3u);
    const double left = MmToReportUnits(10);
    // The client-aligned shape takes the band's whole 40 × 20 box at the left margin and ignores
    // its own left of 5.
    EXPECT_EQ(objects[0]->rect(), QRectF(left, 0, 40, 20));
    // A shape left at its default size keeps a box of zero size at its own left, 5 past the
    // margin.
    EXPECT_EQ(objects[1]->rect(), QRectF(left + 5, 0, 0, 0));
    // The second header goes below the first, at 20, and spans the printable width: 100 - 10 - 30
    // = 60 mm.
    EXPECT_EQ(objects[2]->rect(), QRectF(left, 20, MmToReportUnits(60), 10));
    // Only the printed copy is placed; the design keeps its own box.
    EXPECT_EQ(outline.left(), 5);
}

TEST_F(ReportPreparation, OrientationTurnsThePaperAndItsMargins)
{
    TReportPage &page = report.addPage();
    page.setPaperWidth(100);
    page.setPaperHeight(50);
    page.setLeftMargin(1);
    page.setTopMargin(2);
    page.setRightMargin(3);
    page.setBottomMargin(4);
    page.setOrientation(TPageOrientation::Landscape);
    // Landscape swaps the paper's sides and turns the margins: the top margin becomes the left,
    // the right becomes the top, the bottom becomes the right and the left becomes the bottom.
    EXPECT_EQ(page.paperWidth(), 50);
    EXPECT_EQ(page.paperHeight(), 100);
    EXPECT_EQ(page.leftMargin(), 2);
    EXPECT_EQ(page.rightMargin(), 4);
    EXPECT_EQ(page.topMargin(), 3);
    EXPECT_EQ(page.bottomMargin(), 1);
    // Asking again for the orientation the page already has leaves it as it is; Portrait turns
    // paper and margins back to their first values.
    page.setOrientation(TPageOrientation::Landscape);
    EXPECT_EQ(page.paperWidth(), 50);
    page.setOrientation(TPageOrientation::Portrait);
    EXPECT_EQ(page.paperWidth(), 100);
    EXPECT_EQ(page.leftMargin(), 1);
    EXPECT_EQ(page.topMargin(), 2);
    EXPECT_EQ(page.rightMargin(), 3);
    EXPECT_EQ(page.bottomMargin(), 4);
}

}  // namespace
