// The main window over 100,000 label items on the embedded database: opening it (tables, grid,
// first label shown) and moving to another item (its label rebuilt and shown). Goals: opening
// within 1 s, a move within 20 ms.
//
//   main_window_benchmark [items]
//   QV_BENCH_DIR   folder of the data (kept between runs; the items are added once)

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

// Two formats and the items, once per data folder.
void Fill(TDatabase &database, int items)
{
    QSqlDatabase connection = database.connection();
    QSqlQuery count(connection);
    const QString labels = database.quoteIdentifier(QLatin1String(LabelsTableName));
    count.exec(QStringLiteral("SELECT COUNT(*) FROM ") + labels);
    if (count.next() && count.value(0).toInt() >= items)
        return;
    auto formats = NewTable(database, QLatin1String(FormatsTableName), QString(), true);
    for (const auto &[name, width] : {std::pair{"Shelf", 58}, {"Small", 40}}) {
        formats->append();
        formats->fieldByName(QStringLiteral("Name")).setAsString(QLatin1String(name));
        for (const char *field : {"PaperWidth", "Width"})
            formats->fieldByName(QLatin1String(field)).setAsInteger(width);
        for (const char *field : {"PaperHeight", "Height"})
            formats->fieldByName(QLatin1String(field)).setAsInteger(40);
        formats->fieldByName(QStringLiteral("PaperType")).setAsInteger(256);
        for (int slot = 1; slot <= 3; ++slot) {
            const QString n = QString::number(slot);
            formats->fieldByName("PrintField" + n).setAsBoolean(true);
            formats->fieldByName("Field" + n)
                .setAsString(slot == 1 ? QStringLiteral("Description") : "Field" + n);
            formats->fieldByName("Field" + n + "X").setAsInteger(2);
            formats->fieldByName("Field" + n + "Y").setAsInteger(2 + 10 * (slot - 1));
            formats->fieldByName("Field" + n + "W").setAsInteger(width - 4);
            formats->fieldByName("Field" + n + "Size").setAsInteger(10);
        }
        formats->post();
    }
    connection.transaction();
    QSqlQuery insert(connection);
    insert.prepare(QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5) VALUES (?, ?, ?, ?)")
                       .arg(labels, database.quoteIdentifier(QStringLiteral("ItemCode")),
                            database.quoteIdentifier(QStringLiteral("Description")),
                            database.quoteIdentifier(QStringLiteral("Field1")),
                            database.quoteIdentifier(QStringLiteral("Field2"))));
    for (int i = 0; i < items; ++i) {
        insert.addBindValue(QStringLiteral("IC%1").arg(i, 7, 10, QLatin1Char('0')));
        insert.addBindValue(QStringLiteral("Item number %1").arg(i));
        insert.addBindValue(QStringLiteral("Aisle %1").arg(i % 40));
        insert.addBindValue(QStringLiteral("%1.99").arg(i % 100));
        insert.exec();
    }
    connection.commit();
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
    Fill(nexus.dbApp, items);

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
