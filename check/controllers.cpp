#include "check/controllers.h"

#include <algorithm>
#include <fstream>

#include "protocol/discovery.h"

namespace velmora::orvisto::check {

namespace {

std::optional<std::string> model_of(const std::vector<controller_id>& table, std::uint16_t vendor,
                                    std::uint16_t product)
{
    const auto listed = std::find_if(table.begin(), table.end(), [&](const auto& id) {
        return id.vendor_id == vendor && id.product_id == product;
    });
    return listed != table.end() ? std::optional<std::string>(listed->model) : std::nullopt;
}

}  // namespace

std::vector<vendor_device> vendor_page_devices(const std::vector<controller_id>& table)
{
    std::vector<vendor_device> found;
    for (const auto& device : zundrel::vendor::VendorPageDevices()) {
        auto model = model_of(table, device->vendor_id(), device->product_id());
        // Where the system has no serial at hand, asking opens the device: only a listed
        // controller is ever opened, and the station lists every tenth of a second.
        std::string serial = model ? device->serial_number() : std::string();
        found.push_back({device->path(), device->vendor_id(), device->product_id(),
                         device->product(), std::move(model), 0, std::move(serial),
                         device->instance()});
    }
    for (const auto& refused : zundrel::vendor::UnopenedVendorPageDevices())
        found.push_back({refused.path, refused.vendor_id, refused.product_id, "",
                         model_of(table, refused.vendor_id, refused.product_id), refused.error, "",
                         refused.path});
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
