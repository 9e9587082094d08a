#pragma once

#include <QObject>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace qv {

// Notices when the main thread has stopped answering for longer than the limit, and stops the
// program once it answers again (HandleFrozenMainThread). The main thread beats a timer; a
// thread of its own watches the beats.
class TMainThreadWatchdog : public QObject {
    Q_OBJECT
public:
    explicit TMainThreadWatchdog(std::chrono::milliseconds limit = std::chrono::minutes(1),
                                 QObject *parent = nullptr);
    ~TMainThreadWatchdog() override;

    // True from the moment the watcher noticed until the main thread answers.
    bool frozen() const { return m_frozen; }

private:
    void beat();
    void watch();

    const std::chrono::milliseconds m_limit;
    QTimer m_timer;
    std::atomic<std::chrono::steady_clock::rep> m_lastBeat;
    std::atomic<bool> m_frozen{false};
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::thread m_watcher;
};

}  // namespace qv
