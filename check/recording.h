#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "protocol/controller.h"

namespace velmora::orvisto::check {

// What one check read from a controller, in the file format of check/RECORDING.md.
struct recorded_frame {
    std::int64_t microseconds = 0;  // since the scan began
    std::vector<std::uint8_t> bytes;
};

struct recording {
    std::string path;
    std::uint16_t vendor_id = 0, product_id = 0;
    std::string model;
    std::int64_t started_at = 0;  // microseconds since 1970-01-01 UTC
    DeviceInfo info{};
    std::map<std::uint16_t, std::vector<std::uint8_t>> areas;  // 1, 2, 3, 4 and 10
    std::vector<std::uint8_t> reference_levels;
    std::vector<recorded_frame> frames;
};

constexpr std::uint16_t recording_version = 1;

// The data areas a recording holds, with their sizes.
const std::map<std::uint16_t, std::size_t>& recorded_areas();

struct recording_error {
    std::uint64_t offset = 0;  // of the byte where the file stops making sense
    std::string what;
};

// A recording is outside input: nothing in it is trusted before it is checked.
std::optional<recording> parse_recording(const std::uint8_t* data, std::size_t size,
                                         recording_error& error);
std::optional<recording> read_recording(const std::string& file, recording_error& error);

}  // namespace velmora::orvisto::check
