// The Label List of 100,000 items on SQLite: the rows read, the report built and its first page
// prepared, as the preview shows it; and the whole list written as a PDF file.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include "BenchmarkDatabase.h"
#include "framework/core/HeapReuse.h"
#include "framework/db/Query.h"
#include "framework/report/PreparedReport.h"
#include "framework/report/Report.h"
#include "framework/report/ReportExport.h"
#include "framework/report/ReportExportFilters.h"
#include "framework/report/ReportPreparation.h"
#include "framework/widgets/reports/TfrmReportPreview.h"
#include "labels/ListReports.h"

using namespace qv;

namespace {

constexpr int Items = 100000;
const QString Range = QStringLiteral("Label Number from:  - to: 99999.\r\n");

bench::LabelsDatabase &Database()
{
    static bench::LabelsDatabase database(TEngine::SQLite, Items);
    return database;
}

std::unique_ptr<TQuery> OpenRows()
{
    auto rows = std::make_unique<TQuery>(Database().database());
    rows->setSql(QStringLiteral("SELECT * FROM \"QVLabels\" ORDER BY \"LabelNo\""));
    // As the report-limits dialog opens them.
    rows->setReadAsNeeded(true);
    rows->open();
    return rows;
}

// Notes when the first page is ready and counts the pages; keeps none of them.
class TimingSink : public TPreparedPageSink {
public:
    explicit TimingSink(const QElapsedTimer &clock) : m_clock(clock) {}

    void addPage(TPreparedPage) override
    {
        if (pages++ == 0)
            firstPageMs = double(m_clock.nsecsElapsed()) / 1e6;
    }

    int pages = 0;
    double firstPageMs = 0;

private:
    const QElapsedTimer &m_clock;
};

long PeakResidentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').front().toLong();
    }
    return -1;
}

// From the query's opening to the first prepared page, then on to the last.
void BM_LabelListPages(benchmark::State &state)
{
    Database();
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        const std::unique_ptr<TQuery> rows = OpenRows();
        state.counters["rows_read_ms"] = double(clock.nsecsElapsed()) / 1e6;
        const std::unique_ptr<TReport> report = BuildLabelListReport(*rows, Range);
        TimingSink sink(clock);
        const QStringList errors = PrepareReport(*report, sink);
        if (!errors.isEmpty())
            state.SkipWithError(qPrintable(errors.join('\n')));
        state.counters["first_page_ms"] = sink.firstPageMs;
        state.counters["pages"] = sink.pages;
    }
    state.counters["peak_rss_MB"] = double(PeakResidentKb()) / 1024;
}
BENCHMARK(BM_LabelListPages)->Unit(benchmark::kMillisecond)->Iterations(3);

// The preview window of the command: from the query's opening to the window showing its first
// page (the window is closed there, which stops the rest), and to the window holding every page.
void BM_LabelListPreview(benchmark::State &state)
{
    Database();
    const bool wholeReport = state.range(0) != 0;
    std::vector<double> firstShown;
    std::vector<double> allPages;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        const std::unique_ptr<TQuery> rows = OpenRows();
        // Runs in the first round of events after the window shows the first page.
        QTimer::singleShot(0, [&] {
            firstShown.push_back(double(clock.nsecsElapsed()) / 1e6);
            if (wholeReport)
                return;
            for (QWidget *window : QApplication::topLevelWidgets())
                if (qobject_cast<TfrmReportPreview *>(window))
                    window->close();
        });
        QStringList errors;
        TfrmReportPreview *window =
            PrepareReportPreview(BuildLabelListReport(*rows, Range), errors);
        if (wholeReport)
            allPages.push_back(double(clock.nsecsElapsed()) / 1e6);
        if (!errors.isEmpty())
            state.SkipWithError(qPrintable(errors.join('\n')));
        delete window;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    std::sort(firstShown.begin(), firstShown.end());
    std::sort(allPages.begin(), allPages.end());
    if (!firstShown.empty()) {
        state.counters["first_page_shown_median_ms"] = firstShown[firstShown.size() / 2];
        state.counters["first_page_shown_max_ms"] = firstShown.back();
    }
    if (!allPages.empty())
        state.counters["all_pages_median_ms"] = allPages[allPages.size() / 2];
    state.counters["peak_rss_MB"] = double(PeakResidentKb()) / 1024;
}
BENCHMARK(BM_LabelListPreview)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

// From the query's opening to the PDF file written.
void BM_LabelListToPdf(benchmark::State &state)
{
    Database();
    QTemporaryDir folder;
    for (auto _ : state) {
        const std::unique_ptr<TQuery> rows = OpenRows();
        const std::unique_ptr<TReport> report = BuildLabelListReport(*rows, Range);
        QFile file(folder.filePath(QStringLiteral("list.pdf")));
        if (!file.open(QIODevice::WriteOnly)) {
            state.SkipWithError("The PDF file cannot be opened.");
            break;
        }
        const QStringList errors = ExportReportToPdf(*report, file);
        if (!errors.isEmpty())
            state.SkipWithError(qPrintable(errors.join('\n')));
        state.counters["pdf_MB"] = double(file.size()) / 1e6;
    }
    state.counters["peak_rss_MB"] = double(PeakResidentKb()) / 1024;
}
BENCHMARK(BM_LabelListToPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

// The list prepared once and kept, as the preview window holds it, for its exports.
const TPreparedReport &PreparedList()
{
    static const std::shared_ptr<const TPreparedReport> prepared = [] {
        static const std::unique_ptr<TQuery> rows = OpenRows();
        static const std::unique_ptr<TReport> report = BuildLabelListReport(*rows, Range);
        return PrepareReport(*report).report;
    }();
    return *prepared;
}

// Notes when an export first tells how far it has come.
class TFirstStepClock : public TWorkProgress {
public:
    void start()
    {
        m_clock.start();
        m_firstStepMs = -1;
    }
    double firstStepMs() const { return m_firstStepMs; }

protected:
    bool goOn(TStep, qsizetype, qsizetype) override
    {
        if (m_firstStepMs < 0)
            m_firstStepMs = double(m_clock.nsecsElapsed()) / 1e6;
        return true;
    }

private:
    QElapsedTimer m_clock;
    double m_firstStepMs = -1;
};

// The preview's Export of the whole list to each kind of file, and how soon each first tells its
// progress; pictures are left out (a file for each of the pages).
void BM_LabelListExport(benchmark::State &state)
{
    const TReportExportFilter &filter = ReportExportFilters()[size_t(state.range(0))];
    state.SetLabel(filter.key.toStdString());
    const TPreparedReport &prepared = PreparedList();
    QTemporaryDir folder;
    TFirstStepClock progress;
    for (auto _ : state) {
        QString error;
        progress.start();
        if (!filter.write(prepared, folder.filePath(QStringLiteral("list.") + filter.suffix), error,
                          progress))
            state.SkipWithError(qPrintable(error));
    }
    state.counters["first_step_ms"] = progress.firstStepMs();
}
BENCHMARK(BM_LabelListExport)->DenseRange(0, 8)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char **argv)
{
    // As the program does at its start.
    qv::KeepFreedMemoryForReuse();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
