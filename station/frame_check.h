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
    std::string instance;  // which plug (HID::device_type::instance): paths are reused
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

// The record of a frame that was unplugged before its check could begin (its barcode was
// read as it went): interrupted, with the identity it had.
checked_frame unplugged_before_check(const plugged_frame& frame,
                                     const frame_check_settings& settings);

// The file name of a check's recording: its time in UTC, the frame's barcode, serial or else
// path (cut to keep the name within every file system's limit), and the check's id, which
// no other check has; in characters that every file system takes.
std::string recording_name(const check_record& record);

}  // namespace velmora::orvisto::station
