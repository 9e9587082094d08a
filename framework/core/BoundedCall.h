#pragma once

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <thread>

namespace qv {

// Runs work on a thread of its own and waits for it at most `limit`: nullopt when it has not
// returned by then. Work that is late is left to finish, or hang, on its thread, and its result
// is dropped; it must therefore own everything it uses. Work must not throw.
template <typename Result>
std::optional<Result> CallWithin(std::chrono::milliseconds limit, std::function<Result()> work)
{
    auto promise = std::make_shared<std::promise<Result>>();
    std::future<Result> result = promise->get_future();
    std::thread([promise, work = std::move(work)] { promise->set_value(work()); }).detach();
    if (result.wait_for(limit) != std::future_status::ready)
        return std::nullopt;
    return result.get();
}

}  // namespace qv
