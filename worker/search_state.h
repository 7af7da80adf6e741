#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace velmora::orvisto {

struct device_ids {
    std::uint16_t vendor_id = 0;
    std::uint16_t product_id = 0;
};

// What the worker's last search for a controller saw, so that the connecting screen can
// say why nothing connects.
struct search_state {
    enum class finding {
        nothing,           // not searched yet, or a controller is connected
        no_table,          // no candidate of `table_candidates` could be read
        empty_table,       // `table_file` lists no frame
        no_listed_device,  // no vendor-page device has a listed id; `present` are theirs
        unopenable,        // the listed `node` refused to open with errno `error`
        not_answering,     // the listed `node` opened but gave no usable description
    };
    finding seen = finding::nothing;
    std::vector<std::string> table_candidates;
    std::string table_file;
    std::vector<std::size_t> unreadable_lines;  // of `table_file`
    std::vector<device_ids> present;
    std::string node;
    int error = 0;
};

}  // namespace velmora::orvisto
