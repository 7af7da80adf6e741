/*
 * Writes HID reports to a text log as they pass, one line each, except that scan frames from the
 * device are only counted, and the count goes into that product's next line. Observers hold a
 * pointer to the log, so it must outlive them.
 */
#include "tests/guest/traffic_log.h"

#include <chrono>
#include <cstdio>

namespace wine_case {
namespace {

constexpr std::uint8_t scan_frame = 10;
constexpr std::uint8_t area_read = 64;

}  // namespace

sim::uhid_frame::traffic_observer traffic_log::observer(std::uint16_t product)
{
    if (!out.is_open())
        return {};
    return [this, product](bool from_host, const HID::bytes& report) {
        note(product, from_host, report);
    };
}

void traffic_log::note(std::uint16_t product, bool from_host, const HID::bytes& report)
{
    // Index 6 is the highest read below; shorter reports leave no line.
    if (report.size() < 7)
        return;
    std::lock_guard<std::mutex> hold(lock);
    unsigned& scans = scan_fragments[product];
    if (!from_host && report[1] == scan_frame) {
        ++scans;
        return;
    }
    const double now =
        std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    char line[64];
    std::snprintf(line, sizeof line, "%.3f %04x %s %u", now, product,
                  from_host ? "request" : "reply", report[1]);
    out << line;
    // Low byte first: 0x34 then 0x12 gives 4660.
    if (from_host && report[1] == area_read)
        out << " area " << (report[5] | report[6] << 8);
    // A byte of 0x13 prints as 1/3.
    if (!from_host)
        out << " fragment " << (report[2] >> 4) << "/" << (report[2] & 0x0F);
    out << ", " << scans << " scan-frame fragments since the frame's line before" << std::endl;
    scans = 0;
}

}  // namespace wine_case
