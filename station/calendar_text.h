#pragma once

#include <chrono>
#include <string>

namespace velmora::orvisto::station {

enum class clock_zone { local, utc };

// `time` to the second, as std::strftime's `format` writes it.
std::string calendar_text(std::chrono::system_clock::time_point time, const char* format,
                          clock_zone zone);

}  // namespace velmora::orvisto::station
