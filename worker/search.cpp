/*
 * Looks for a listed controller among the present devices and, when there is none, records why.
 * The checks run from the table to the devices: no file, no entries, then no listed device that
 * opens, where explain_absence tells a refused listed device from an unlisted one. Each of these
 * ends leaves the path empty, which is how the caller knows that nothing was found.
 */
#include "worker/search.h"

#include <algorithm>

#include "protocol/discovery.h"
#include "worker/discovery.h"

namespace velmora::orvisto {
namespace {

bool listed(const std::vector<controller_id>& table, std::uint16_t vendor, std::uint16_t product)
{
    return std::any_of(table.begin(), table.end(), [&](const controller_id& id) {
        return id.vendor_id == vendor && id.product_id == product;
    });
}

void add_ids(std::vector<device_ids>& present, std::uint16_t vendor, std::uint16_t product)
{
    // Several devices with the same pair of ids appear once.
    const bool known = std::any_of(present.begin(), present.end(), [&](const device_ids& ids) {
        return ids.vendor_id == vendor && ids.product_id == product;
    });
    if (!known)
        present.push_back({vendor, product});
}

// No listed controller opened: a listed one the user may not open, else the ids of the
// vendor-page devices that are there, so that the integrator can list theirs.
void explain_absence(const std::vector<controller_id>& table, search_state& state)
{
    const auto devices = zundrel::vendor::VendorPageDevices();
    const auto refused = zundrel::vendor::UnopenedVendorPageDevices();
    for (const auto& node : refused) {
        // A listed device that refused to open outranks the id list, so the first one found ends
        // the explanation and `present` stays empty.
        if (listed(table, node.vendor_id, node.product_id)) {
            state.seen = search_state::finding::unopenable;
            state.node = node.path;
            state.error = node.error;
            return;
        }
    }
    state.seen = search_state::finding::no_listed_device;
    for (const auto& device : devices)
        add_ids(state.present, device->vendor_id(), device->product_id());
    for (const auto& node : refused)
        add_ids(state.present, node.vendor_id, node.product_id);
}

}  // namespace

search_result search_controller(const located_table& table)
{
    search_result result;
    search_state& state = result.state;
    for (const auto& candidate : table.candidates)
        state.table_candidates.push_back(candidate.u8string());
    if (!table.file) {
        state.seen = search_state::finding::no_table;
        return result;
    }
    state.table_file = table.file->u8string();
    // Copied before the check for entries, so that an empty table still reports the lines that
    // could not be read.
    state.unreadable_lines = table.table.unreadable_lines;
    const auto& entries = table.table.entries;
    if (entries.empty()) {
        state.seen = search_state::finding::empty_table;
        return result;
    }
    const auto paths = find_controller_paths(entries);
    if (paths.empty())
        explain_absence(entries, state);
    else
        result.path = paths.front();
    return result;
}

}  // namespace velmora::orvisto
