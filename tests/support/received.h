#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "sim/touch_frame.h"

namespace orvisto_test {

// The command codes of the requests a virtual frame received, in order.
inline std::vector<std::uint8_t> commands(const sim::touch_frame& frame)
{
    std::vector<std::uint8_t> codes;
    for (const auto& request : frame.received())
        codes.push_back(request.command);
    return codes;
}

inline std::uint32_t count_of(const sim::touch_frame& frame, std::uint8_t command)
{
    const auto codes = commands(frame);
    return static_cast<std::uint32_t>(std::count(codes.begin(), codes.end(), command));
}

}  // namespace orvisto_test
