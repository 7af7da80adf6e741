#pragma once

#include <string>
#include <vector>

#include "check/collect.h"
#include "station/check_record.h"
#include "worker/controller_table.h"

namespace velmora::orvisto::station {

// What the station knows of a frame before its check: where it is and who it says it is.
struct plugged_frame {
    std::string path;
    frame_identity identity;
};

struct frame_check_settings {
    std::vector<controller_id> table;
    check::collection_limits limits;
    std::string station_name;
    std::string recordings;  // folder for NG frames' recordings
};

struct checked_frame {
    check_record record;
    bool recording_lost = false;  // an NG frame whose recording could not be written
};

// The check of one frame, as orvisto-check makes it, recorded; the recording is kept only
// for an NG verdict.
checked_frame check_frame(const plugged_frame& frame, const frame_check_settings& settings);

// A recording's file name for a frame checked at `time`: the time in UTC and the frame's
// barcode, serial or else path, in characters that every file system takes.
std::string recording_name(std::chrono::system_clock::time_point time, const plugged_frame& frame);

}  // namespace velmora::orvisto::station
