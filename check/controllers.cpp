#include "check/controllers.h"

#include <algorithm>
#include <fstream>

#include "protocol/discovery.h"

namespace velmora::orvisto::check {

std::vector<vendor_device> vendor_page_devices(const std::vector<controller_id>& table)
{
    std::vector<vendor_device> found;
    for (const auto& device : zundrel::vendor::VendorPageDevices()) {
        vendor_device entry{device->path(), device->vendor_id(), device->product_id(),
                            device->product(), std::nullopt};
        const auto listed = std::find_if(table.begin(), table.end(), [&](const auto& id) {
            return id.vendor_id == entry.vendor_id && id.product_id == entry.product_id;
        });
        if (listed != table.end())
            entry.model = listed->model;
        found.push_back(std::move(entry));
    }
    return found;
}

std::optional<std::vector<controller_id>> read_table(const std::optional<std::string>& file,
                                                     std::string& error)
{
    std::vector<controller_id> table;
    if (file) {
        std::ifstream text(*file);
        if (!text) {
            error = "cannot read the controller table " + *file;
            return std::nullopt;
        }
        table = read_controller_table(text).entries;
    } else {
        table = load_installed_controller_table();
    }
    if (table.empty()) {
        error = file ? "the controller table " + *file + " lists no controller"
                     : "no installed controller table lists a controller (see --table)";
        return std::nullopt;
    }
    return table;
}

}  // namespace velmora::orvisto::check
