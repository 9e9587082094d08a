#pragma once

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <optional>

namespace qv {

// Hands the job to the calling thread's worker thread, which serves that thread's bounded calls
// one after another and lives on from call to call (starting a thread per call costs more than
// most of the calls themselves).
void RunOnOwnWorker(std::function<void()> job);
// The calling thread's worker has not finished its job in time: it is left to finish, or hang,
// and ends when the job returns; the next job starts a new worker.
void LeaveOwnWorker();

// Runs work on the calling thread's worker and waits for it at most `limit`: nullopt when it has
// not returned by then. Work that is late is left to finish, or hang, on its thread, and its
// result is dropped; it must therefore own everything it uses. Work must not throw.
template <typename Result>
std::optional<Result> CallWithin(std::chrono::milliseconds limit, std::function<Result()> work)
{
    auto promise = std::make_shared<std::promise<Result>>();
    std::future<Result> result = promise->get_future();
    RunOnOwnWorker([promise, work = std::move(work)] { promise->set_value(work()); });
    if (result.wait_for(limit) != std::future_status::ready) {
        LeaveOwnWorker();
        return std::nullopt;
    }
    return result.get();
}

}  // namespace qv
