#pragma once

#include <chrono>
#include <string>

namespace velmora::orvisto::station {

// A check's key wherever it is kept: a UUID of version 7 (the time in milliseconds, then
// random bits), so that keys sort by time and no two checks of any stations share one,
// whatever their names or local files.
std::string new_check_id(std::chrono::system_clock::time_point time);

}  // namespace velmora::orvisto::station
