// What the program's event guard costs on the normal path: the same events delivered through the
// program's application object (every handler inside the guard, the main-thread watchdog beating)
// and through a plain QApplication. Run twice, once with QV_BENCH_PLAIN_APPLICATION=1; the two
// times per event should be the same within the noise.

#include "framework/widgets/services/TApplication.h"
#include "framework/widgets/services/TMainThreadWatchdog.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEvent>
#include <QObject>

#include <cstdlib>
#include <memory>

namespace {

class Receiver : public QObject {
public:
    int handled = 0;

protected:
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::User) {
            ++handled;
            return true;
        }
        return QObject::event(event);
    }
};

void DeliverEvents(benchmark::State &state)
{
    Receiver receiver;
    QEvent event(QEvent::User);
    for (auto _ : state) benchmark::DoNotOptimize(QCoreApplication::sendEvent(&receiver, &event));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(DeliverEvents);

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const bool plain = std::getenv("QV_BENCH_PLAIN_APPLICATION") != nullptr;
    std::unique_ptr<QApplication> application =
        plain ? std::make_unique<QApplication>(argc, argv)
              : std::make_unique<qv::TApplication>(argc, argv);
    std::unique_ptr<qv::TMainThreadWatchdog> watchdog;
    if (!plain)
        watchdog = std::make_unique<qv::TMainThreadWatchdog>();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
