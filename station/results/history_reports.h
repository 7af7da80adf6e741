#pragma once

#include <string>

#include "station/results/history_data.h"

namespace velmora::orvisto::station {

std::string history_text(const history& h);
std::string history_json(const history& h);
// Yield per day as bars, then per model its frame with the failing positions on its edges.
std::string history_svg(const history& h);

}  // namespace velmora::orvisto::station
