// The main window over 100,000 label items on the embedded database: opening it (tables, grid,
// first label shown) and moving to another item (its label rebuilt and shown): by the dataset,
// and through the item grid as a user moves (arrow keys, page keys, a jump by typing a label
// number). Goals: opening within 1 s, 99 % of the moves within 20 ms. Then what keeps the label
// as the server holds it: the check of the format's Date Modified that each move and each Print
// adds (goal: under 1 ms), and Refresh after another workstation saved an item (goal: under
// 200 ms).
//
//   main_window_benchmark [items]
//   QV_BENCH_DIR    folder of the data (kept between runs; the items are added once)
//   QV_BENCH_SERVER host:port of a PostgreSQL server whose database "qv3" holds the data instead
//                   (the login from PGUSER)
//   QV_BENCH_TRACE  set: where the time of the slowest grid moves went, event by event
//
// Between the grid moves the benchmark also times, in turns, two fixed pieces of work as long as a
// typical move ("machine reference"): one in the processor's caches, and one touching as many
// pages of memory as an arrow key does (counted from the kernel's referenced bits in each round).
// On a virtual machine whose host pauses its guests' memory, the share of these over 20 ms is what
// the machine adds to any work of that length and footprint, whatever the program does. The
// processor-time figures cannot tell that apart: a guest counts the time its processor was taken
// from it as the thread's own.

#include "bench/LabelItems.h"
#include "bench/WindowTiming.h"
#include "framework/core/AppEnvironment.h"
#include "framework/core/SystemSettings.h"
#include "framework/core/Version.h"
#include "framework/db/DataNexus.h"
#include "framework/db/Database.h"
#include "framework/db/Table.h"
#include "framework/db/TableVerification.h"
#include "framework/widgets/base/WindowRoutines.h"
#include "framework/widgets/controls/TsDBNavPanel.h"
#include "framework/widgets/grid/TscxGrid.h"
#include "labels/LabelReport.h"
#include "labels/LabelTables.h"
#include "labels/ProductSettings.h"
#include "labels/ProductStartup.h"
#include "labels/TData.h"
#include "labels/TfrmMain.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>
#include <QToolButton>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qv::bench {
namespace {

constexpr int Rounds = 5;
constexpr int Moves = 50;

class CreateEveryTable : public TableQuestions {
public:
    Answer ask(const QString &, const QString &) override { return Answer::Yes; }
};

// Through the grid, per round: arrow keys down and up, page keys, and label numbers typed digit
// by digit (each keystroke jumps), each search followed by arrow keys from the record found.
constexpr int ArrowsDown = 200;
constexpr int ArrowsUp = 50;
constexpr int PagesDown = 30;
constexpr int PagesUp = 10;
constexpr int Searches = 5;
constexpr int ArrowsAfterSearch = 20;
constexpr double MoveGoalMs = 20;
// A held key repeats about thirty times a second; the program has the time between two keys for
// the work a move leaves for later.
constexpr double KeyRepeatMs = 33;
// About the median grid move.
constexpr double ReferenceWorkMs = 3;
// Arrow keys whose pages are counted, before each round's walk.
constexpr int FootprintMoves = 21;

void Report(const char *name, int items, std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    const auto percentile = [&](double share) {
        return times[std::min(times.size() - 1, size_t(share * double(times.size())))];
    };
    const auto withinGoal =
        std::count_if(times.begin(), times.end(), [](double time) { return time < MoveGoalMs; });
    std::printf(
        "%-42s %8d items  %5zu times  median %7.2f ms  p99 %7.2f ms  max %7.2f ms  "
        "under %.0f ms %5.1f %%\n",
        name, items, times.size(), percentile(0.5), percentile(0.99), times.back(), MoveGoalMs,
        100.0 * double(withinGoal) / double(times.size()));
}

void PressKey(QWidget &grid, int key, const QString &text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(&grid, &press);
}

// Milliseconds of processor time the window's thread has used: on a machine that other work
// keeps busy, what the window itself costs apart from its waits for a processor.
double ThreadCpuMs()
{
    timespec time{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return double(time.tv_sec) * 1e3 + double(time.tv_nsec) / 1e6;
}

double MonotonicSeconds()
{
    timespec time{};
    clock_gettime(CLOCK_MONOTONIC, &time);
    return double(time.tv_sec) + double(time.tv_nsec) / 1e9;
}

struct MoveTime {
    double wall;
    double cpu;
};

constexpr size_t PageBytes = 4096;
// A quarter of a megabyte: stays in the processor's caches.
constexpr size_t CachedPages = 64;

// A fixed amount of work of about `ms` milliseconds on this machine at full speed: one write to
// each of `pages` pages of memory, then arithmetic and scattered writes over a quarter of a
// megabyte, as painting and reading rows do.
class FixedWork {
public:
    FixedWork(double ms, size_t pages)
        : m_memory(std::max(pages, CachedPages) * PageBytes), m_pages(pages)
    {
        constexpr long Trial = 20000;
        double fastestTouch = 1e9;
        double fastestTrial = 1e9;
        for (int i = 0; i < 20; ++i) {
            fastestTouch = std::min(fastestTouch, timed(0));
            fastestTrial = std::min(fastestTrial, timed(Trial));
        }
        const double perStep = std::max(fastestTrial - fastestTouch, 1e-6) / double(Trial);
        m_steps = std::max(0L, long((ms - fastestTouch) / perStep));
    }

    void run() { run(m_steps); }

private:
    static constexpr size_t ScatterMask = CachedPages * PageBytes - 1;

    double timed(long steps)
    {
        QElapsedTimer clock;
        clock.start();
        run(steps);
        return double(clock.nsecsElapsed()) / 1e6;
    }

    void run(long steps)
    {
        for (size_t page = 0; page < m_pages; ++page) ++m_memory[page * PageBytes];
        std::uint32_t x = 1;
        for (long i = 0; i < steps; ++i) {
            x = x * 1103515245u + 12345u;
            m_memory[(x >> 8) & ScatterMask] += char(x);
        }
        m_sink = x;
    }

    std::vector<char> m_memory;
    size_t m_pages;
    long m_steps = 0;
    volatile std::uint32_t m_sink = 0;
};

// The pages of memory the process touches while `work` runs, from the kernel's referenced bits
// (Linux); 0 where they cannot be read.
size_t PagesTouched(const std::function<void()> &work)
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (!clear.open(QIODevice::WriteOnly) || clear.write("1") != 1)
        return 0;
    clear.close();
    work();
    QFile rollup(QStringLiteral("/proc/self/smaps_rollup"));
    if (!rollup.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : rollup.readAll().split('\n')) {
        if (line.startsWith("Referenced:"))
            return size_t(line.mid(11).trimmed().split(' ').value(0).toLongLong()) * 1024 /
                   PageBytes;
    }
    return 0;
}

// The events the window handled, each with its time, for the trace of the slowest moves.
struct TracedEvent {
    double start;
    double ms;
    QString what;
};

// Times every event handed out by the event loop (not the ones a handler sends on), so that a
// slow move shows which message, timer or paint it waited for.
class TracingApplication : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject *receiver, QEvent *event) override
    {
        if (!m_tracing || m_depth > 0)
            return QApplication::notify(receiver, event);
        // The receiver may be gone once the event is handled: what names it is kept first.
        const Receiver named(receiver);
        const int type = int(event->type());
        ++m_depth;
        const double start = now();
        const bool handled = QApplication::notify(receiver, event);
        --m_depth;
        const double ms = now() - start;
        if (ms >= 0.5)
            m_events.push_back({start, ms, named.describe(type)});
        return handled;
    }

    void setTracing(bool tracing)
    {
        m_tracing = tracing;
        m_clock.start();
    }
    bool tracing() const { return m_tracing; }
    double now() const { return double(m_clock.nsecsElapsed()) / 1e6; }
    // The events that ended after the moment, taken out of the trace.
    std::vector<TracedEvent> takeSince(double moment)
    {
        std::vector<TracedEvent> taken;
        for (TracedEvent &event : m_events)
            if (event.start + event.ms > moment)
                taken.push_back(std::move(event));
        m_events.clear();
        return taken;
    }

private:
    struct Receiver {
        explicit Receiver(const QObject *object)
            : className(object->metaObject()->className()), name(object->objectName())
        {
            if (const QObject *parent = object->parent()) {
                parentClassName = parent->metaObject()->className();
                parentName = parent->objectName();
            }
        }

        QString describe(int eventType) const
        {
            QString what = QString::number(eventType) + u' ' + QLatin1String(className);
            if (!name.isEmpty())
                what += u'/' + name;
            if (parentClassName)
                what += QStringLiteral(" in ") + QLatin1String(parentClassName) +
                        (parentName.isEmpty() ? QString() : u'/' + parentName);
            return what;
        }

        const char *className;
        QString name;
        const char *parentClassName = nullptr;
        QString parentName;
    };

    QElapsedTimer m_clock;
    bool m_tracing = false;
    int m_depth = 0;
    std::vector<TracedEvent> m_events;
};

TracingApplication *Tracer()
{
    auto *application = static_cast<TracingApplication *>(QCoreApplication::instance());
    return application->tracing() ? application : nullptr;
}

struct TracedMove {
    std::string kind;
    double wall;
    double keyMs;
    // Seconds of the monotonic clock at the key, to find the move in a profile (perf record -k
    // CLOCK_MONOTONIC).
    double at = 0;
    std::vector<TracedEvent> events;
};

// The slowest 2 % of the traced moves: the key's own handling and each event of 0.5 ms or more.
void ReportSlowestMoves(std::vector<TracedMove> traces)
{
    std::sort(traces.begin(), traces.end(),
              [](const TracedMove &a, const TracedMove &b) { return a.wall > b.wall; });
    traces.resize(std::min(traces.size(), traces.size() / 50 + 1));
    for (const TracedMove &move : traces) {
        std::printf("%-18s %7.2f ms  key %6.2f ms  at %.6f s\n", move.kind.c_str(), move.wall,
                    move.keyMs, move.at);
        for (const TracedEvent &event : move.events)
            std::printf("    %7.2f ms  %s\n", event.ms, qPrintable(event.what));
    }
}

// Handles what a key posted until its label is shown: a handled message may post the next (the
// label rebuilt posts its paint).
void HandlePostedWork()
{
    for (int pass = 0; pass < 4; ++pass) QCoreApplication::sendPostedEvents();
}

// Keys at the pace of a held key. A move is timed from its key until its label is shown (the
// messages and paints it posted are handled); what it left for a timer runs between the keys,
// and whatever of that runs past the next key's moment counts against that key. The machine's
// own delays in waking the program between keys do not count.
class UserPace {
public:
    UserPace() { m_clock.start(); }

    MoveTime move(const std::function<void()> &work, TracedMove *trace = nullptr)
    {
        const double keyMoment = m_nextKey;
        const double traceKeyMoment = Tracer() ? Tracer()->now() + keyMoment - now() : 0;
        const MoveTime overrun = idleUntil(keyMoment);
        const double start = now();
        const double startCpu = ThreadCpuMs();
        if (trace)
            trace->at = MonotonicSeconds();
        work();
        if (trace)
            trace->keyMs = now() - start;
        HandlePostedWork();
        const double shown = now();
        m_nextKey = std::max(keyMoment, start) + KeyRepeatMs;
        if (trace && Tracer())
            trace->events = Tracer()->takeSince(traceKeyMoment);
        return {overrun.wall + shown - start, overrun.cpu + ThreadCpuMs() - startCpu};
    }

    // The pages of memory a move touches from its key until its label is shown; not timed.
    size_t pagesOfMove(const std::function<void()> &work)
    {
        idleUntil(m_nextKey);
        const double start = now();
        const size_t pages = PagesTouched([&] {
            work();
            HandlePostedWork();
        });
        m_nextKey = start + KeyRepeatMs;
        return pages;
    }

    // Halfway to the next key, the time of `work`; the work the last move left still runs first.
    double timeBetweenKeys(const std::function<void()> &work)
    {
        idleUntil(m_nextKey - KeyRepeatMs / 2);
        const double start = now();
        work();
        return now() - start;
    }

private:
    double now() const { return double(m_clock.nsecsElapsed()) / 1e6; }

    // Runs the window's events until the moment; the time their handling ran past it.
    MoveTime idleUntil(double moment)
    {
        MoveTime overrun{0, 0};
        while (now() < moment) {
            const double before = now();
            const double beforeCpu = ThreadCpuMs();
            QCoreApplication::processEvents();
            const double after = now();
            if (after > moment)
                overrun = {after - std::max(before, moment), ThreadCpuMs() - beforeCpu};
            else
                QThread::usleep(500);
        }
        return overrun;
    }

    QElapsedTimer m_clock;
    double m_nextKey = 0;
};

using MoveTimes = std::map<std::string, std::vector<double>>;

constexpr const char *CachedReference = "machine reference (3 ms, 64 pages)";
constexpr const char *MovePagesReference = "machine reference (3 ms, a move's pages)";

// Work of a move's length, timed between the keys in turns: one that stays in the processor's
// caches, and one that touches as many pages of memory as a move does (known once the first
// round has counted them).
struct MachineReferences {
    FixedWork cached{ReferenceWorkMs, CachedPages};
    std::optional<FixedWork> movePages;
};

// The user's moves through the grid, by kind: the time until each label is shown, and the
// window thread's processor time for it. First, the pages that arrow keys touch.
void MoveThroughGrid(TscxGrid &grid, int items, MachineReferences &references, MoveTimes &moves,
                     std::vector<size_t> &movePages, std::vector<TracedMove> &traces)
{
    UserPace pace;
    grid.setFocus();
    std::vector<size_t> pages;
    for (int i = 0; i < FootprintMoves; ++i)
        pages.push_back(pace.pagesOfMove([&] { PressKey(grid, Qt::Key_Down); }));
    std::sort(pages.begin(), pages.end());
    movePages.push_back(pages[pages.size() / 2]);
    if (!references.movePages && movePages.back() > 0)
        references.movePages.emplace(ReferenceWorkMs, movePages.back());
    int keys = 0;
    const auto timeKey = [&](const std::string &kind, int key, const QString &text = {}) {
        TracedMove trace{kind, 0, 0, 0, {}};
        const MoveTime time = pace.move([&] { PressKey(grid, key, text); }, &trace);
        moves[kind].push_back(time.wall);
        moves[kind + " (cpu)"].push_back(time.cpu);
        if (Tracer()) {
            trace.wall = time.wall;
            traces.push_back(std::move(trace));
        }
        FixedWork &reference =
            keys++ % 2 == 0 || !references.movePages ? references.cached : *references.movePages;
        moves[&reference == &references.cached ? CachedReference : MovePagesReference].push_back(
            pace.timeBetweenKeys([&] { reference.run(); }));
    };
    for (int i = 0; i < ArrowsDown; ++i) timeKey("arrow keys", Qt::Key_Down);
    for (int i = 0; i < ArrowsUp; ++i) timeKey("arrow keys", Qt::Key_Up);
    for (int i = 0; i < PagesDown; ++i) timeKey("page keys", Qt::Key_PageDown);
    for (int i = 0; i < PagesUp; ++i) timeKey("page keys", Qt::Key_PageUp);
    for (int search = 0; search < Searches; ++search) {
        const QString labelNo = QString::number(1 + QRandomGenerator::global()->bounded(items));
        for (const QChar digit : labelNo) timeKey("search keystroke", 0, QString(digit));
        for (int i = 0; i < ArrowsAfterSearch; ++i)
            timeKey("arrow keys", i % 4 == 3 ? Qt::Key_Up : Qt::Key_Down);
    }
}

constexpr int FormatChecks = 1000;
constexpr int Refreshes = 30;

// Another workstation's connection to the window's database.
std::unique_ptr<TDatabase> OtherWorkstation(const TDatabase &database)
{
    auto other = std::make_unique<TDatabase>(QStringLiteral("bench_other_workstation"));
    const QSqlDatabase settings = database.connection();
    if (database.engine() == TEngine::SQLite)
        other->configureSQLite(settings.databaseName());
    else
        other->configurePostgreSQL(settings.hostName(), settings.port(), settings.databaseName(),
                                   settings.userName());
    QString error;
    if (!other->open(error))
        std::fprintf(stderr, "The other workstation cannot connect: %s\n", qPrintable(error));
    return other;
}

// The statement that each move and each Print add to follow a format saved elsewhere; and
// Refresh (the navigator's button until the label is shown and the grid's rows read again) after
// another workstation saved an item, so that there is something to read again.
void FollowTheServer(TfrmMain &window, int items, MoveTimes &times)
{
    const QString stamp = QStringLiteral("DateModified");
    const QVariant held = window.tblFmt().fieldByName(stamp).value();
    for (int i = 0; i < FormatChecks; ++i) {
        QElapsedTimer clock;
        clock.start();
        const std::optional<QVariant> stored = window.tblFmt().storedValue(stamp);
        const bool same = stored && *stored == held;
        times["format check (each move, each Print)"].push_back(double(clock.nsecsElapsed()) / 1e6);
        if (!same)
            std::fprintf(stderr, "The format was found changed.\n");
    }
    const std::unique_ptr<TDatabase> other = OtherWorkstation(window.tblItm().database());
    QToolButton *refresh = window.findChild<TsDBNavEditPanel *>(QStringLiteral("sDBNavEditPanel1"))
                               ->sDBNavigator->button(TNavigateBtn::nbRefresh);
    for (int i = 0; i < Refreshes; ++i) {
        QSqlQuery save(other->connection());
        save.prepare(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?")
                         .arg(other->quoteIdentifier(QLatin1String(LabelsTableName)),
                              other->quoteIdentifier(QStringLiteral("Field2")),
                              other->quoteIdentifier(QStringLiteral("LabelNo"))));
        save.addBindValue(QStringLiteral("%1.49").arg(i));
        save.addBindValue(1 + QRandomGenerator::global()->bounded(items));
        if (!save.exec())
            std::fprintf(stderr, "The other workstation cannot save an item.\n");
        times["Refresh after another workstation saved"].push_back(Elapsed([&] {
            refresh->click();
            HandlePostedWork();
        }));
    }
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

    if (const QString server = qEnvironmentVariable("QV_BENCH_SERVER"); !server.isEmpty()) {
        AppSystemSettings.SingleUser = false;
        AppSystemSettings.ServerName = server;
    }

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
    MoveTimes gridMoves;
    std::vector<TracedMove> traces;
    MachineReferences references;
    std::vector<size_t> movePages;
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
        window->tblItm().first();
        QApplication::processEvents();
        MoveThroughGrid(*window->findChild<TscxGrid *>(QStringLiteral("grdItm")), items, references,
                        gridMoves, movePages, traces);
        FollowTheServer(*window, items, gridMoves);
        if (!window->labelReport().preparedReport())
            std::fprintf(stderr, "No label was shown.\n");
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetMainForm(nullptr);
    }
    Report("open main window", items, opening);
    Report("move to another item", items, moving);
    MoveTimes everyMove;
    for (const auto &[kind, times] : gridMoves) {
        Report(kind.c_str(), items, times);
        if (kind.starts_with("machine reference") || kind.starts_with("format check") ||
            kind.starts_with("Refresh"))
            continue;
        const bool cpu = kind.ends_with(" (cpu)");
        auto &all = everyMove[cpu ? "every grid move (cpu)" : "every grid move"];
        all.insert(all.end(), times.begin(), times.end());
    }
    for (const auto &[kind, times] : everyMove) Report(kind.c_str(), items, times);
    std::sort(movePages.begin(), movePages.end());
    std::printf("%-42s %8d items  %5zu rounds median %7zu pages (%.1f MB)\n",
                "pages an arrow key touches", items, movePages.size(),
                movePages[movePages.size() / 2],
                double(movePages[movePages.size() / 2] * PageBytes) / (1 << 20));
    ReportSlowestMoves(traces);
    SetTableQuestions(nullptr);
    Data = nullptr;
    DataNexus = nullptr;
    return 0;
}

}  // namespace
}  // namespace qv::bench

int main(int argc, char **argv)
{
    qv::bench::TracingApplication application(argc, argv);
    application.setTracing(qEnvironmentVariableIsSet("QV_BENCH_TRACE"));
    const int items = argc > 1 ? std::atoi(argv[1]) : 100000;
    return qv::bench::Run(items);
}
