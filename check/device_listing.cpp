/*
 * Prints the HID devices of the vendor page, as one JSON object or as a text line for each.
 * list_devices loads the controller table, gathers the devices against it and passes them to one
 * of the two writers. A table that cannot be used is reported on the error stream but does not
 * stop the listing.
 */
#include "check/device_listing.h"

#include <nlohmann/json.hpp>

#include "check/check.h"
#include "check/controllers.h"
#include "check/format.h"

namespace velmora::orvisto::check {
namespace {

void write_json(const std::vector<vendor_device>& devices, std::ostream& out)
{
    // Made an array explicitly, so that without devices the report holds an empty list and not
    // null.
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const auto& device : devices)
        list.push_back(
            {{"path", device.path},
             {"vendor_id", hex4(device.vendor_id)},
             {"product_id", hex4(device.product_id)},
             {"product", device.product},
             {"listed", device.model.has_value()},
             {"model", device.model ? nlohmann::ordered_json(*device.model) : nullptr},
             {"cannot_open", device.open_error != 0
                                 ? nlohmann::ordered_json(open_error_text(device.open_error))
                                 : nullptr}});
    const nlohmann::ordered_json report = {{"devices", list}};
    // Written on one line. Bytes that are not valid UTF-8, which a device's strings may contain,
    // are replaced; the default handler would throw.
    out << report.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n";
}

void write_text(const std::vector<vendor_device>& devices, std::ostream& out)
{
    if (devices.empty())
        out << "No HID device of the vendor page 0xFF00 is present.\n";
    for (const auto& device : devices) {
        out << device.path << "  " << ids_text(device.vendor_id, device.product_id) << "  ";
        // An entry without a name prints just "listed", one with a name "listed as" and the name.
        if (device.model)
            out << "listed" << (device.model->empty() ? "" : " as " + *device.model);
        else
            out << "not in the controller table";
        out << (device.product.empty() ? "" : "  \"" + device.product + "\"");
        if (device.open_error != 0)
            out << "  cannot be opened: " << open_error_text(device.open_error);
        out << "\n";
    }
}

}  // namespace

int list_devices(const options& o, std::ostream& out, std::ostream& err)
{
    std::string error;
    const auto table = read_table(o.table, error);
    if (!table)
        err << "orvisto-check: " << error << "\n";
    // With an empty table no device has a model, so all show as not listed.
    const auto devices = vendor_page_devices(table.value_or(std::vector<controller_id>{}));
    if (o.json)
        write_json(devices, out);
    else
        write_text(devices, out);
    return status_ok;
}

}  // namespace velmora::orvisto::check
