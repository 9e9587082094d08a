// QV3 started as a user starts it, on the embedded database holding two formats and 100,000
// label items: from the start of the process until its main window shows, the splash, the data
// verification and the login included. The program runs on an X display of its own (Xvfb) and
// the benchmark answers the login with Enter as soon as it shows (xdotool). Goal: the main window
// within 1 s.
//
//   startup_benchmark [items]
//   QV_BENCH_DIR   folder of the data (kept between runs; the items are added once)

#include "bench/LabelItems.h"
#include "framework/core/AppEnvironment.h"
#include "framework/core/SystemSettings.h"
#include "framework/db/DataNexus.h"
#include "framework/db/TableVerification.h"
#include "labels/ProductSettings.h"
#include "labels/ProductStartup.h"
#include "labels/TData.h"
#include "tests/support/PrivateDisplay.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace qv::bench {
namespace {

constexpr int Rounds = 5;
// The splash window turned login, at form scale 100 and 96 dots per inch.
const QSize LoginSize(590, 400);

class CreateEveryTable : public TableQuestions {
public:
    Answer ask(const QString &, const QString &) override { return Answer::Yes; }
};

void Report(const char *name, int items, std::vector<double> rounds)
{
    std::sort(rounds.begin(), rounds.end());
    std::printf("%-32s %8d items  median %8.1f ms  max %8.1f ms\n", name, items,
                rounds[rounds.size() / 2], rounds.back());
}

// The tables created and filled as a first start and the user's work would leave them.
bool Prepare(const QString &dataHome, int items)
{
    DataDir = dataHome + QStringLiteral("/Zubrintek/QV3/");
    UserDataDir = DataDir;
    QDir().mkpath(DataDir + QStringLiteral("Dta"));
    InitVersion();
    // As the program reads its settings before the verification: a first start's verification
    // writes them back to the file this names.
    ReadProductIni();
    TDataNexus nexus;
    DataNexus = &nexus;
    TData data(nexus.dbApp);
    Data = &data;
    CreateEveryTable questions;
    SetTableQuestions(&questions);
    const bool ready =
        ConnectAppDatabase(QStringLiteral("QV3"), true) && VerifyDataFiles(nullptr) == 1;
    if (ready)
        FillLabelItems(nexus.dbApp, items);
    SetTableQuestions(nullptr);
    Data = nullptr;
    DataNexus = nullptr;
    return ready;
}

int Run(int items)
{
    const QString folder =
        qEnvironmentVariable("QV_BENCH_DIR", QDir::tempPath() + QStringLiteral("/qv-bench"));
    const QString dataHome = QDir(folder).absolutePath() + QStringLiteral("/startup");
    if (!Prepare(dataHome, items)) {
        std::fprintf(stderr, "The benchmark data could not be prepared in %s\n",
                     qPrintable(dataHome));
        return 1;
    }
    const test::PrivateDisplay display;
    if (!display.started()) {
        std::fprintf(stderr, "No X display could be started (Xvfb).\n");
        return 1;
    }

    std::vector<double> toLogin;
    std::vector<double> toMainWindow;
    for (int round = 0; round < Rounds; ++round) {
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dataHome + QStringLiteral("/config"));
        environment.insert(display.environment());
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QElapsedTimer timer;
        timer.start();
        program.start(QStringLiteral(QV3_EXECUTABLE), {});
        if (display.waitForWindow([](QSize size) { return size == LoginSize; }).isEmpty()) {
            std::fprintf(stderr, "The login did not show.\n");
            return 1;
        }
        toLogin.push_back(double(timer.nsecsElapsed()) / 1e6);
        display.press(QStringLiteral("Return"));
        if (display.waitForWindow([](QSize size) { return size.width() != LoginSize.width(); })
                .isEmpty()) {
            std::fprintf(stderr, "The main window did not show.\n");
            return 1;
        }
        toMainWindow.push_back(double(timer.nsecsElapsed()) / 1e6);
        program.terminate();
        program.waitForFinished(30000);
    }
    Report("start to login", items, toLogin);
    Report("start to main window", items, toMainWindow);
    return 0;
}

}  // namespace
}  // namespace qv::bench

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const int items = argc > 1 ? std::atoi(argv[1]) : 100000;
    return qv::bench::Run(items);
}
