#pragma once

#include <chrono>
#include <functional>

namespace velmora::orvisto::testing {

// Runs the GUI event loop until `done` holds or `limit` has passed; returns `done()`.
bool RunEventsUntil(const std::function<bool()>& done,
                    std::chrono::milliseconds limit = std::chrono::seconds(10));

}  // namespace velmora::orvisto::testing
