#pragma once

#include <string>

namespace velmora::orvisto::station {

// The machine's name, the station's name unless --station-name gives one; empty when the
// system tells none.
std::string host_name();

}  // namespace velmora::orvisto::station
