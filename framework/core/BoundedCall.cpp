#include "framework/core/BoundedCall.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace qv {

namespace {

// What a worker thread shares with its owner; the worker holds it as long as it runs, which may
// be past its owner's end.
struct WorkerState {
    std::mutex mutex;
    std::condition_variable wake;
    std::function<void()> job;
    bool left = false;
};

void Serve(WorkerState &state)
{
    std::unique_lock lock(state.mutex);
    for (;;) {
        state.wake.wait(lock, [&] { return state.job || state.left; });
        if (state.left)
            return;
        std::function<void()> job = std::move(state.job);
        state.job = nullptr;
        lock.unlock();
        job();
        job = nullptr;
        lock.lock();
    }
}

class Worker {
public:
    Worker() : m_state(std::make_shared<WorkerState>())
    {
        std::thread([state = m_state] { Serve(*state); }).detach();
    }
    Worker(const Worker &) = delete;
    Worker &operator=(const Worker &) = delete;
    ~Worker()
    {
        {
            const std::lock_guard lock(m_state->mutex);
            m_state->left = true;
        }
        m_state->wake.notify_one();
    }

    // The previous job has returned: its owner waits for each before it hands over the next.
    void run(std::function<void()> job)
    {
        {
            const std::lock_guard lock(m_state->mutex);
            m_state->job = std::move(job);
        }
        m_state->wake.notify_one();
    }

private:
    std::shared_ptr<WorkerState> m_state;
};

thread_local std::unique_ptr<Worker> OwnWorker;

}  // namespace

void RunOnOwnWorker(std::function<void()> job)
{
    if (!OwnWorker)
        OwnWorker = std::make_unique<Worker>();
    OwnWorker->run(std::move(job));
}

void LeaveOwnWorker()
{
    OwnWorker.reset();
}

}  // namespace qv
