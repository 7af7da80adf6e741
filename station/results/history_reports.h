#pragma once

#include <string>

#include "station/results/history_data.h"

namespace velmora::orvisto::station {

// How the days are counted: "UTC", or "local time, UTC+01:00" with each offset the checks saw.
std::string days_zone_text(const history& h);
std::string history_text(const history& h);
std::string history_json(const history& h);
// First-pass and final yield per day as bars, then per model its frame with the failing positions on its edges.
std::string history_svg(const history& h);

}  // namespace velmora::orvisto::station
