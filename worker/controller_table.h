#pragma once

#include <cstdint>
#include <filesystem>
#include <istream>
#include <optional>
#include <string>
#include <vector>

namespace velmora::orvisto {

// One supported touch-frame model, as listed in the controller table.
struct controller_id {
    std::uint16_t vendor_id = 0;
    std::uint16_t product_id = 0;
    std::string model;
};

// Lines "<vendor id> <product id> [<model name>]" (ids in hex, 0x optional); '#' starts a
// comment. Malformed lines are skipped. The order of the table is kept.
std::vector<controller_id> read_controller_table(std::istream& text);

// Where the table is looked for, in this order: "controllers.txt" beside the executable (a
// program that brings its own, such as the demo), the administrator's copy in
// <sysconfdir>/orvisto/, and the shipped one in ../share/orvisto/ from the executable.
std::vector<std::filesystem::path> controller_table_candidates();

// The first candidate that can be read.
std::optional<std::filesystem::path> find_controller_table(
    const std::vector<std::filesystem::path>& candidates);

// The table found among the candidates; empty when none can be read.
std::vector<controller_id> load_installed_controller_table();

// The running program's executable, links resolved; empty where the system does not say.
std::filesystem::path executable_path();

}  // namespace velmora::orvisto
