#pragma once

#include <cstdint>
#include <fstream>
#include <map>
#include <mutex>

#include "sim/linux/uhid_frame.h"

namespace wine_case {

// A line for every request a frame received and every reply fragment it sent, on the
// monotonic clock, with the scan-frame fragments the frame sent since its line before:
// what a failing check asked, and what the kernel took from the frame.
class traffic_log {
public:
    // An empty path or one that does not open: no log, and no observers.
    explicit traffic_log(const char* path) : out(path) {}

    sim::uhid_frame::traffic_observer observer(std::uint16_t product);

private:
    void note(std::uint16_t product, bool from_host, const HID::bytes& report);

    std::ofstream out;
    std::mutex lock;
    std::map<std::uint16_t, unsigned> scan_fragments;
};

}  // namespace wine_case
