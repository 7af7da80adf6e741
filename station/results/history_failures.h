#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "station/results/history_data.h"
#include "station/results/history_frames.h"

namespace velmora::orvisto::station {

// Fills each model's failing positions from `leds` (check id, axis, position, side, state;
// in the order of their checks' time) of the NG checks `ngs` knows.
void add_failing_positions(std::vector<model_failures>& models,
                           const std::unordered_map<std::string, ng_check>& ngs,
                           const text_rows& leds);

}  // namespace velmora::orvisto::station
