// From the scale's reply to the label: the main window over label items on the embedded
// database, a scale on a pseudo-terminal. Each round the user moves to the next item and presses
// Weight, the scale answers with a new weight, and the item takes it (the price rule runs); then
// the item is posted at once and its label rebuilt, as the user's Post does (the label follows a
// post, not the editors). Timed: from the moment the reply's last byte was written until the
// weight and the price are in the item, from the post until the new label is prepared, and the
// two together, for a reply of one line (CR LF) and for one whose weight line is followed by the
// scale's status bytes and ETX. Goal: the label within 20 ms of the reply's last byte.
//
//   scale_weigh_benchmark [items] [rounds]
//   QV_BENCH_DIR  folder of the data (kept between runs; the items are added once)

#include "bench/LabelItems.h"
#include "framework/core/AppEnvironment.h"
#include "framework/core/SystemSettings.h"
#include "framework/core/Version.h"
#include "framework/db/DataNexus.h"
#include "framework/db/TableVerification.h"
#include "framework/widgets/base/WindowRoutines.h"
#include "labels/LabelReport.h"
#include "labels/ProductSettings.h"
#include "labels/ProductStartup.h"
#include "labels/TData.h"
#include "labels/TfrmMain.h"
#include "tests/devices/PseudoTerminal.h"
#include "ui_TfrmMain.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

namespace qv::bench {
namespace {

constexpr double GoalMs = 20;

class CreateEveryTable : public TableQuestions {
public:
    Answer ask(const QString &, const QString &) override { return Answer::Yes; }
};

// Milliseconds from now until the condition holds, the window's events handled meanwhile; -1
// when it does not within two seconds.
double UntilMs(const QElapsedTimer &since, const std::function<bool()> &condition)
{
    while (!condition()) {
        if (since.elapsed() > 2000)
            return -1;
        QCoreApplication::processEvents();
    }
    return double(since.nsecsElapsed()) / 1e6;
}

void Report(const char *name, std::vector<double> times)
{
    if (times.empty())
        return;
    std::sort(times.begin(), times.end());
    const auto percentile = [&](double share) {
        return times[std::min(times.size() - 1, size_t(share * double(times.size())))];
    };
    const auto withinGoal =
        std::count_if(times.begin(), times.end(), [](double time) { return time < GoalMs; });
    std::printf(
        "%-62s %4zu times  median %6.2f ms  p99 %6.2f ms  max %6.2f ms  under %.0f ms "
        "%5.1f %%\n",
        name, times.size(), percentile(0.5), percentile(0.99), times.back(), GoalMs,
        100.0 * double(withinGoal) / double(times.size()));
}

void PriceByWeight()
{
    TTable &defaults = Data->tblDef;
    defaults.edit();
    for (const auto &[name, value] : {std::pair<const char *, QVariant>{"UseWeight", true},
                                      {"ReplaceField3", 2},
                                      {"ReplaceMask1", "0.000 kg"},
                                      {"ReplaceField4", 3},
                                      {"ReplaceMask2", "0.00"},
                                      {"PriceRoundup", 0.01}})
        defaults.fieldByName(QLatin1String(name)).setValue(value);
    defaults.post();
}

int Run(int items, int rounds)
{
    test::PseudoTerminal scale;
    if (!scale.ready()) {
        std::fprintf(stderr, "No pseudo-terminal for the scale.\n");
        return 1;
    }
    const QString folder =
        qEnvironmentVariable("QV_BENCH_DIR", QDir::tempPath() + QStringLiteral("/qv-bench"));
    DataDir = QDir(folder).absolutePath() + QStringLiteral("/scale-weigh/");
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
    PriceByWeight();
    // The program's start reads the settings; the scale's are set after it.
    ProductSettings.PortName = scale.devicePath();
    ProductSettings.ScaleCommand = QStringLiteral("W");
    ProductSettings.ScaleCommandTerminator1 = 13;
    ProductSettings.ScaleCommandTerminator2 = 10;
    ProductSettings.ScaleDataStart = 1;
    ProductSettings.ScaleDataLength = 7;

    auto *window = CreateForm<TfrmMain>();
    SetMainForm(window);
    window->resize(1280, 800);
    window->show();
    QApplication::processEvents();

    struct Kind {
        const char *name;
        const char *reply;
        std::vector<double> weighed;
        std::vector<double> posted;
        std::vector<double> labelled;
    } kinds[] = {{"one line", "  %1kg\r\n", {}, {}, {}},
                 {"weight, status bytes, ETX", "\n  %1kg\r\n 0\r\x03", {}, {}, {}}};
    int failures = 0;
    for (int round = 0; round < rounds; ++round) {
        Kind &kind = kinds[round % 2];
        window->tblItm().next();
        QApplication::processEvents();
        const auto label = window->labelReport().preparedReport();
        window->ui->btnWeight2->click();
        // The weigh command, as the program's event loop sends it.
        if (scale.received(3).size() < 3) {
            ++failures;
            continue;
        }
        // A weight the item does not hold yet, so that every post writes the item.
        QString weight;
        do {
            weight =
                QString::number(1 + QRandomGenerator::global()->bounded(9000) / 1000.0, 'f', 3);
        } while (window->tblItm().fieldByName("Field2").asString() == weight + " kg");
        const QString price = QString::number(
            weight.toDouble() * window->tblItm().fieldByName("Multiplier").asFloat(), 'f', 2);
        // Timed from just before the reply goes out, its last byte written at once.
        QElapsedTimer sinceLastByte;
        sinceLastByte.start();
        scale.send(QString::fromLatin1(kind.reply).arg(weight).toLatin1(), 0);
        const double weighed = UntilMs(sinceLastByte, [&] {
            return window->tblItm().state() == TDataSetState::Edit &&
                   window->tblItm().fieldByName("Field2").asString() == weight + " kg";
        });
        if (weighed < 0) {
            ++failures;
            continue;
        }
        QElapsedTimer sincePost;
        sincePost.start();
        window->tblItm().post();
        const double posted =
            UntilMs(sincePost, [&] { return window->labelReport().preparedReport() != label; });
        const double labelled = double(sinceLastByte.nsecsElapsed()) / 1e6;
        if (posted < 0 || window->tblItm().fieldByName("Field3").asString() != price) {
            ++failures;
            continue;
        }
        kind.weighed.push_back(weighed);
        kind.posted.push_back(posted);
        kind.labelled.push_back(labelled);
    }
    for (const Kind &kind : kinds) {
        Report(qPrintable(QStringLiteral("reply (%1) to weight and price in the item")
                              .arg(QLatin1String(kind.name))),
               kind.weighed);
        Report(qPrintable(QStringLiteral("post to label (%1)").arg(QLatin1String(kind.name))),
               kind.posted);
        Report(qPrintable(QStringLiteral("reply (%1) to label, posted at once")
                              .arg(QLatin1String(kind.name))),
               kind.labelled);
    }
    if (failures > 0)
        std::fprintf(stderr, "%d weighs gave no label in time.\n", failures);
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SetMainForm(nullptr);
    SetTableQuestions(nullptr);
    Data = nullptr;
    DataNexus = nullptr;
    return failures > 0 ? 1 : 0;
}

}  // namespace
}  // namespace qv::bench

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    const int items = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 400;
    return qv::bench::Run(items, rounds);
}
