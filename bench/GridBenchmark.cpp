// The data grid over the label items table of 1,000,000 rows: opening it, scrolling to its end
// and an incremental search, keystroke by keystroke. Each should stay within 100 ms.
//
//   grid_benchmark [rows]
//   QV_BENCH_DIR       folder of the SQLite file (kept between runs)
//   QV_TEST_PG_DIR     folder of a running tests/support/postgres-test-server.sh cluster: the same
//                      on PostgreSQL as well

#include "bench/BenchmarkDatabase.h"
#include "bench/WindowTiming.h"
#include "framework/db/Table.h"
#include "framework/widgets/grid/TscxGrid.h"

#include <QApplication>
#include <QHeaderView>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace qv::bench {
namespace {

constexpr int Rounds = 5;
const QString SearchText = QStringLiteral("IC0543210");

// Milliseconds of each round; a round runs after whatever it needs is set up.
struct Timing {
    const char *name;
    std::vector<double> rounds;
};

void Report(const char *engine, int rows, const Timing &timing)
{
    std::vector<double> sorted = timing.rounds;
    std::sort(sorted.begin(), sorted.end());
    std::printf("%-10s %9d  %-28s median %8.2f ms  max %8.2f ms  rounds", engine, rows, timing.name,
                sorted[sorted.size() / 2], sorted.back());
    for (const double round : timing.rounds) std::printf(" %.1f", round);
    std::printf("\n");
}

void Run(LabelsDatabase &data, const char *engine)
{
    Timing open{"open", {}};
    Timing scroll{"scroll to end", {}};
    Timing search{"search keystroke", {}};
    for (int round = 0; round < Rounds; ++round) {
        std::unique_ptr<TTable> table;
        std::unique_ptr<TscxGrid> grid;
        open.rounds.push_back(Elapsed([&] {
            table = NewTable(data.database(), QString::fromLatin1(LabelsTableName),
                             QStringLiteral("Item Code"), true);
            grid = std::make_unique<TscxGrid>();
            grid->resize(1000, 700);
            grid->setDataSet(table.get());
            grid->setKeyFieldNames(QStringLiteral("LabelNo"));
            grid->prepareActiveView();
            int code = 0;
            while (table->field(code).name() != QLatin1String("ItemCode")) ++code;
            QHeaderView &header = *grid->horizontalHeader();
            header.moveSection(header.visualIndex(code), 0);
            grid->show();
        }));
        scroll.rounds.push_back(Elapsed([&] {
            grid->scrollToBottom();
            grid->viewport()->repaint();
        }));
        for (const QChar key : SearchText)
            search.rounds.push_back(Elapsed([&] { grid->gridKeyPress(key); }));
        if (grid->searchKey() != SearchText)
            std::fprintf(stderr, "search stopped at %s\n", qPrintable(grid->searchKey()));
        grid.reset();
    }
    for (const Timing *timing : {&open, &scroll, &search}) Report(engine, data.rows(), *timing);
}

}  // namespace
}  // namespace qv::bench

int main(int argc, char **argv)
{
    using namespace qv::bench;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const int rows = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 1000000;
    LabelsDatabase sqlite(qv::TEngine::SQLite, rows);
    Run(sqlite, "SQLite");
    if (LabelsDatabase::postgresAvailable()) {
        LabelsDatabase postgres(qv::TEngine::PostgreSQL, rows);
        Run(postgres, "PostgreSQL");
    }
    return 0;
}
