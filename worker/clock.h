#pragma once

#include <chrono>
#include <cstdint>

namespace velmora::orvisto {

// Time points are signed counts of 100 ns ticks of the system clock since 1970.
constexpr std::int64_t ticks_per_second = 10'000'000;

inline std::int64_t now_ticks()
{
    using ticks = std::chrono::duration<std::int64_t, std::ratio<1, ticks_per_second>>;
    return std::chrono::duration_cast<ticks>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace velmora::orvisto
