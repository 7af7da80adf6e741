#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

namespace velmora::orvisto {

// One supported touch-frame model, as listed in the controller table.
struct controller_id {
    std::uint16_t vendor_id = 0;
    std::uint16_t product_id = 0;
    std::string model;
};

// Lines "<vendor id> <product id> <model name>" (ids in hex, 0x optional); '#' starts a
// comment. Malformed lines are skipped. The order of the table is kept.
std::vector<controller_id> read_controller_table(std::istream& text);

// The table installed with the program: "controllers.txt" beside the executable, else
// "../share/orvisto/controllers.txt" from it. Empty when neither can be read.
std::vector<controller_id> load_installed_controller_table();

}  // namespace velmora::orvisto
