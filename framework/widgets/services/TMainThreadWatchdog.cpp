#include "framework/widgets/services/TMainThreadWatchdog.h"

#include "framework/widgets/services/AppExceptionHandler.h"

#include <algorithm>
#include <cstdio>

namespace qv {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Often enough that a freeze is noticed soon after the limit, seldom enough to cost nothing.
milliseconds CheckInterval(milliseconds limit)
{
    return std::clamp(limit / 4, milliseconds(10), milliseconds(1000));
}

}  // namespace

TMainThreadWatchdog::TMainThreadWatchdog(milliseconds limit, QObject *parent)
    : QObject(parent), m_limit(limit), m_lastBeat(Clock::now().time_since_epoch().count())
{
    m_timer.setInterval(CheckInterval(limit));
    connect(&m_timer, &QTimer::timeout, this, &TMainThreadWatchdog::beat);
    m_timer.start();
    m_watcher = std::thread([this] { watch(); });
}

TMainThreadWatchdog::~TMainThreadWatchdog()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    try {
        if (m_watcher.joinable())
            m_watcher.join();
    } catch (...) {
        // The watcher only waits and reads two atomics; it cannot be left running on its own.
    }
}

void TMainThreadWatchdog::beat()
{
    m_lastBeat = Clock::now().time_since_epoch().count();
    if (m_frozen.exchange(false))
        HandleFrozenMainThread();
}

void TMainThreadWatchdog::watch()
{
    std::unique_lock lock(m_mutex);
    while (!m_wake.wait_for(lock, CheckInterval(m_limit), [this] { return m_stop; })) {
        const Clock::time_point lastBeat{Clock::duration(m_lastBeat.load())};
        if (Clock::now() - lastBeat > m_limit && !m_frozen.exchange(true))
            std::fprintf(stderr, "The main thread has not answered for %lld ms.\n",
                         static_cast<long long>(m_limit.count()));
    }
}

}  // namespace qv
