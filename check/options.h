#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmora::orvisto::check {

struct options {
    enum class action { check, list, help, version };
    action what = action::check;
    std::optional<std::string> device;  // a controller's path; else the first one listed
    double seconds = 2;
    std::optional<std::uint32_t> frames;  // stop once this many are analysed
    bool json = false;
    std::optional<std::string> report;  // SVG picture of the frame
    std::optional<std::string> table;   // controller table; else the installed one
    std::optional<std::string> record;
    std::optional<std::string> replay;
};

struct parsed_options {
    options values;
    std::string error;  // empty when the command line is valid
};

// A run's length: more than 0, at most a day.
bool parse_seconds(const std::string& text, double& out);
// A count of scan frames: 1 to 999999999.
bool parse_count(const std::string& text, std::optional<std::uint32_t>& out);

// `args` without the program name.
parsed_options parse_options(const std::vector<std::string>& args);

std::string usage_text();

}  // namespace velmora::orvisto::check
