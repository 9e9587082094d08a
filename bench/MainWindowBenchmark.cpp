// The main window over 100,000 label items on the embedded database: opening it (tables, grid,
// first label shown) and moving to another item (its label rebuilt and shown). Goals: opening
// within 1 s, a move within 20 ms.
//
//   main_window_benchmark [items]
//   QV_BENCH_DIR   folder of the data (kept between runs; the items are added once)

#include "bench/LabelItems.h"
#include "bench/WindowTiming.h"
#include "framework/core/AppEnvironment.h"
#include "framework/core/SystemSettings.h"
#include "framework/core/Version.h"
#include "framework/db/DataNexus.h"
#include "framework/db/Database.h"
#include "framework/db/Table.h"
#include "framework/db/TableVerification.h"
#include "framework/widgets/WindowRoutines.h"
#include "labels/LabelData.h"
#include "labels/LabelReport.h"
#include "labels/LabelTables.h"
#include "labels/ProductSettings.h"
#include "labels/ProductStartup.h"
#include "labels/TfrmMain.h"

#include <QApplication>
#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace qv::bench {
namespace {

constexpr int Rounds = 5;
constexpr int Moves = 50;

class CreateEveryTable : public TableQuestions {
public:
    Answer ask(const QString &, const QString &) override { return Answer::Yes; }
};

void Report(const char *name, int items, std::vector<double> rounds)
{
    std::sort(rounds.begin(), rounds.end());
    std::printf("%-26s %8d items  median %8.2f ms  max %8.2f ms\n", name, items,
                rounds[rounds.size() / 2], rounds.back());
}

int Run(int items)
{
    const QString folder =
        qEnvironmentVariable("QV_BENCH_DIR", QDir::tempPath() + QStringLiteral("/qv-bench"));
    DataDir = QDir(folder).absolutePath() + QStringLiteral("/main-window/");
    UserDataDir = DataDir;
    QDir().mkpath(DataDir);
    InitVersion();
    AppSystemSettings.ApplicationType = 0;
    ReadProductIni();

    TDataNexus nexus;
    DataNexus = &nexus;
    TData data(nexus.dbApp);
    Data = &data;
    CreateEveryTable questions;
    SetTableQuestions(&questions);
    if (!ConnectAppDatabase(QStringLiteral("QV3"), true) || VerifyDataFiles(nullptr) != 1) {
        std::fprintf(stderr, "The benchmark data could not be opened in %s\n", qPrintable(DataDir));
        return 1;
    }
    FillLabelItems(nexus.dbApp, items);

    std::vector<double> opening;
    std::vector<double> moving;
    for (int round = 0; round < Rounds; ++round) {
        TfrmMain *window = nullptr;
        opening.push_back(Elapsed([&] {
            window = CreateForm<TfrmMain>();
            SetMainForm(window);
            window->resize(1280, 800);
            window->show();
        }));
        for (int move = 0; move < Moves; ++move)
            moving.push_back(Elapsed([&] {
                if (move % 2 == 0)
                    window->tblItm().next();
                else
                    window->tblItm().moveBy(37);
            }));
        if (!window->labelReport().preparedReport())
            std::fprintf(stderr, "No label was shown.\n");
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetMainForm(nullptr);
    }
    Report("open main window", items, opening);
    Report("move to another item", items, moving);
    SetTableQuestions(nullptr);
    Data = nullptr;
    DataNexus = nullptr;
    return 0;
}

}  // namespace
}  // namespace qv::bench

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    const int items = argc > 1 ? std::atoi(argv[1]) : 100000;
    return qv::bench::Run(items);
}
