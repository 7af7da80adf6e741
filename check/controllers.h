#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "worker/controller_table.h"

namespace velmora::orvisto::check {

// A present HID interface of the vendor page, and what the controller table says of it.
struct vendor_device {
    std::string path;
    std::uint16_t vendor_id = 0, product_id = 0;
    std::string product;               // the device's own product string
    std::optional<std::string> model;  // the table's name, when the table lists the ids
    int open_error = 0;                // why it cannot be opened (an errno value); 0: it opens
    std::string serial;                // the HID serial number string; empty: none or unknown
    std::string instance;              // which plug: differs for a new device at a reused path
};

// Those that open, then those that do not.
std::vector<vendor_device> vendor_page_devices(const std::vector<controller_id>& table);

// The controller table: `file` when given, else the installed one. Nothing when it cannot
// be read, has a line that names no controller (a typing error in an added id would leave
// that frame unfound without a word), or lists no controller; `error` tells which.
std::optional<std::vector<controller_id>> read_table(const std::optional<std::string>& file,
                                                     std::string& error);

}  // namespace velmora::orvisto::check
