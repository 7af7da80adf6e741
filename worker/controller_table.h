#pragma once

#include <cstddef>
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

// A controller table as read: its entries in the table's order, and the numbers (from 1)
// of the lines that name no controller in the table's form, so that a typing error in an
// added id can be pointed at instead of leaving its frame unfound without a word.
struct controller_table {
    std::vector<controller_id> entries;
    std::vector<std::size_t> unreadable_lines;
};

// Lines "<vendor id> <product id> [<model name>]" (ids in hex, 0x optional); '#' starts a
// comment, and blank or comment lines are no entries but not unreadable either.
controller_table read_controller_table(std::istream& text);

// The table a program uses, and where it was looked for.
struct located_table {
    std::vector<std::filesystem::path> candidates;
    // The candidate read; none when none could be read, and empty for a table that the
    // program itself gives.
    std::optional<std::filesystem::path> file;
    controller_table table;
};

// Where the table is looked for, in this order: "controllers.txt" beside the executable (a
// program that brings its own, such as the demo), the administrator's copy in
// <sysconfdir>/orvisto/, and the shipped one in ../share/orvisto/ from the executable.
std::vector<std::filesystem::path> controller_table_candidates();

// The first candidate that can be read.
std::optional<std::filesystem::path> find_controller_table(
    const std::vector<std::filesystem::path>& candidates);

// The first readable of `candidates`, read.
located_table locate_controller_table(std::vector<std::filesystem::path> candidates);

// The running program's executable, links resolved; empty where the system does not say.
std::filesystem::path executable_path();

}  // namespace velmora::orvisto
