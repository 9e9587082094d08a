// The report preview window on a long list: 100,000 rows of three columns on Letter pages, 43
// rows a page. Timed: the preparation (for scale), the window opened until its first page is
// painted, going to the last page, and a change of zoom, each until painted.
//
//   report_preview_benchmark [rows]

#include "bench/WindowTiming.h"
#include "framework/report/MemoView.h"
#include "framework/report/Report.h"
#include "framework/report/ReportPreparation.h"
#include "framework/widgets/reports/TReportPreview.h"
#include "framework/widgets/reports/TfrmReportPreview.h"
#include "tests/report/TestReports.h"

#include <QAction>
#include <QApplication>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace qv::bench {
namespace {

// Each time below is the median of these rounds.
constexpr int Rounds = 5;

// Builds the design: one Letter page (215.9 by 279.4 mm), a page header holding a title, and a
// master data band over an in-memory dataset with one memo for each of three fields.
std::unique_ptr<TReport> LongList(int rows)
{
    auto report = std::make_unique<TReport>();
    report->previewOptions() = {TZoomMode::PageWidth, 0.9};
    TReportPage &page = report->addPage();
    page.setPaperWidth(215.9);
    page.setPaperHeight(279.4);
    TReportBand &header = page.addPageHeader();
    header.setHeight(60);
    TMemoView &title = header.addMemo();
    title.setText(QStringLiteral("Label List"));
    title.setWidth(400);
    title.setHeight(30);
    std::vector<TVariantRecord> records;
    records.reserve(size_t(rows));
    // For example, i = 29 gives Code "IT29" and day 29 % 28 + 1 = 2, so the descriptions cycle
    // through days 1 to 28.
    for (int i = 0; i < rows; ++i)
        records.emplace_back(QVariantMap{
            {QStringLiteral("No"), i},
            {QStringLiteral("Code"), QStringLiteral("IT%1").arg(i)},
            {QStringLiteral("Description"),
             QStringLiteral("Organic whole milk, best before day %1").arg(i % 28 + 1)}});
    TReportDataSet &data = report->addDataSet(
        std::make_unique<test::RowsDataSet>(QStringLiteral("Rows"), std::move(records)));
    TMasterDataBand &band = page.addMasterData();
    band.setDataSet(&data);
    band.setHeight(20);
    // The columns sit side by side: No at 5, Code at 80, Description at 190, so the row ends at
    // 490.
    double left = 5;
    for (const auto &[field, width] :
         {std::pair{"No", 75.0}, std::pair{"Code", 110.0}, std::pair{"Description", 300.0}}) {
        TMemoView &memo = band.addMemo();
        memo.setDataSet(&data);
        memo.setDataField(QString::fromLatin1(field));
        memo.setLeft(left);
        memo.setWidth(width);
        memo.setHeight(18);
        left += width;
    }
    return report;
}

// Takes a copy and returns the middle of the sorted values (the upper middle for an even count);
// with 5 rounds that is index 2.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace
}  // namespace qv::bench

int main(int argc, char **argv)
{
    using namespace qv;
    using namespace qv::bench;
    // Without a platform chosen, the offscreen one is used so the benchmark runs with no display;
    // a value already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Rows come from the first argument, at least 1; without it, 100,000.
    const int rows = argc > 1 ? std::max(1, atoi(argv[1])) : 100000;
    std::vector<double> prepare, open, last, zoom;
    size_t pages = 0;
    for (int round = 0; round < Rounds; ++round) {
        // A new design each round, because the preview window takes ownership of it.
        std::unique_ptr<TReport> design = LongList(rows);
        TPrepareResult prepared;
        prepare.push_back(Elapsed([&] { prepared = PrepareReport(*design); }));
        if (!prepared.succeeded()) {
            std::fprintf(stderr, "preparation failed\n");
            return 1;
        }
        // Only the last round's page count is printed.
        pages = prepared.report->pages.size();
        TfrmReportPreview *window = nullptr;
        open.push_back(Elapsed([&] {
            // repaint paints at once rather than posting a paint, so the time ends with the first
            // page drawn.
            window = ShowReportPreview(std::move(design), prepared.report);
            window->repaint();
        }));
        last.push_back(Elapsed([&] {
            // Each step is triggered through the window's own action, and its viewport is
            // repainted within the timed span.
            window->findChild<QAction *>(QStringLiteral("actLastPage"))->trigger();
            window->preview().viewport()->repaint();
        }));
        zoom.push_back(Elapsed([&] {
            window->findChild<QAction *>(QStringLiteral("actZoomIn"))->trigger();
            window->preview().viewport()->repaint();
        }));
        window->close();
        // Handles the pending deferred deletions, so that what the close scheduled is gone before
        // the next round.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    std::printf("rows %d, pages %zu, median of %d rounds (ms)\n", rows, pages, Rounds);
    std::printf("prepare %.1f\nopen to first page painted %.1f\nlast page %.1f\nzoom in %.1f\n",
                Median(prepare), Median(open), Median(last), Median(zoom));
    return 0;
}
