/*
 * Lists the HID devices of the vendor page with what the controller table says of them, and loads
 * that table. The listing joins two queries of the protocol library, for devices that open and
 * devices that were refused, to the table by vendor and product id. The table comes from a named
 * file or the installed candidates, and unreadable lines or an empty table become an error text.
 */
#include "check/controllers.h"

#include <algorithm>
#include <fstream>

#include "protocol/discovery.h"

namespace velmora::orvisto::check {

namespace {

// Nothing means that the ids are not listed, while an empty string means listed without a name.
// The first of several matching entries wins.
std::optional<std::string> model_of(const std::vector<controller_id>& table, std::uint16_t vendor,
                                    std::uint16_t product)
{
    const auto listed = std::find_if(table.begin(), table.end(), [&](const auto& id) {
        return id.vendor_id == vendor && id.product_id == product;
    });
    return listed != table.end() ? std::optional<std::string>(listed->model) : std::nullopt;
}

std::string line_numbers(const std::vector<std::size_t>& numbers)
{
    std::string text;
    for (const std::size_t number : numbers)
        text += (text.empty() ? "" : ", ") + std::to_string(number);
    return text;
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
        // The model is moved away here, so the serial, which depends on it, has to be settled
        // first.
        found.push_back({device->path(), device->vendor_id(), device->product_id(),
                         device->product(), std::move(model), 0, std::move(serial),
                         device->instance()});
    }
    // A refused device has no product string or serial here, and its path stands in for the
    // instance.
    for (const auto& refused : zundrel::vendor::UnopenedVendorPageDevices())
        found.push_back({refused.path, refused.vendor_id, refused.product_id, "",
                         model_of(table, refused.vendor_id, refused.product_id), refused.error, "",
                         refused.path});
    return found;
}

std::optional<std::vector<controller_id>> read_table(const std::optional<std::string>& file,
                                                     std::string& error)
{
    located_table located;
    if (file) {
        std::ifstream text(*file);
        if (!text) {
            error = "cannot read the controller table " + *file;
            return std::nullopt;
        }
        located.table = read_controller_table(text);
    } else {
        located = locate_controller_table(controller_table_candidates());
    }
    // The installed lookup may have found no file, which leaves the name empty.
    const std::string name = file ? *file : located.file ? located.file->u8string() : "";
    // Tested before the empty table, so that a file with nothing but bad lines is reported by
    // their numbers and not as listing no controller.
    if (!located.table.unreadable_lines.empty()) {
        error = "the controller table " + name + " has lines that name no controller: " +
                line_numbers(located.table.unreadable_lines) +
                " (each is <vendor id> <product id> [<model name>], the ids in hexadecimal)";
        return std::nullopt;
    }
    if (located.table.entries.empty()) {
        error = file ? "the controller table " + *file + " lists no controller"
                     : "no installed controller table lists a controller (see --table)";
        return std::nullopt;
    }
    return located.table.entries;
}

}  // namespace velmora::orvisto::check
