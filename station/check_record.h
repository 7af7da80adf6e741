#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "check/findings.h"
#include "check/result.h"

namespace velmora::orvisto::station {

// A frame whose check ended before its verdict (unplugged, a failed read) is never OK.
enum class verdict { ok, ng, interrupted };

// Who the frame is: the controller's own serial where it has one, else the barcode the
// technician scanned; the rest of the identity comes from the controller.
struct frame_identity {
    std::string serial;   // the HID serial string; empty when the controller has none
    std::string barcode;  // --ask-serial's line; empty without it
    std::uint16_t vendor_id = 0, product_id = 0;
    std::string model;
    version firmware_version{}, config_version{};
};

// One check at the station, as it is kept.
struct check_record {
    std::string id;                              // new_check_id, made when the check began
    std::chrono::system_clock::time_point time;  // when the check began
    std::string station_name;
    frame_identity identity;
    verdict outcome = verdict::interrupted;
    check::check_result result;  // geometry, frame rate, dark counts, reference levels
    check::findings findings;    // dead and intermittent LEDs per axis, level summaries
    std::string recording_file;  // NG frames only: where their recording was kept
    std::string interruption;    // interrupted checks only: why the check ended early
};

}  // namespace velmora::orvisto::station
