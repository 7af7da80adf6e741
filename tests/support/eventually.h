#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace orvisto_test {

// Polls `done` until it holds or `limit` passes. The limit is generous on purpose: it
// only catches a hang, on a loaded machine or an emulated one.
inline bool eventually(const std::function<bool()>& done,
                       std::chrono::milliseconds limit = std::chrono::seconds(20))
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

}  // namespace orvisto_test
