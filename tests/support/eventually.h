#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace orvisto_test {

// Polls `done` every `interval` until it holds or `limit` passes. The limit is generous on
// purpose: it only catches a hang, on a loaded machine or an emulated one.
inline bool eventually(const std::function<bool()>& done,
                       std::chrono::milliseconds limit = std::chrono::seconds(20),
                       std::chrono::milliseconds interval = std::chrono::milliseconds(5))
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(interval);
    }
    return true;
}

}  // namespace orvisto_test
