#pragma once

#include <functional>
#include <ostream>

#include "station/frame_check.h"
#include "station/result_store.h"
#include "station/technician_input.h"

namespace velmora::orvisto::station {

struct station_settings {
    frame_check_settings check;
    bool ask_serial = false;  // a barcode line from `in` before each frame, one frame at a time
};

// The production station: checks each supported frame as it appears, several at once on
// threads of their own, each once until it is unplugged (a new frame at the same path is
// another frame); prints a line per frame and passes its record to `results`. Runs until
// `stopping` says so (or, asking for barcodes, until `in` ends), lets the checks under way
// finish, and prints the run's counts. Returns 0, or 2 when a result could not be kept
// (with a message on `err`).
int run_station(const station_settings& settings, result_store& results, technician_input& in,
                std::ostream& out, std::ostream& err, const std::function<bool()>& stopping);

}  // namespace velmora::orvisto::station
