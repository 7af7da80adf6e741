#pragma once

#include <cstddef>

namespace orvisto_soak {

// What the process holds, as /proc/self tells it.
struct process_usage {
    std::size_t threads = 0;
    std::size_t descriptors = 0;  // the one that lists them included
    std::size_t resident_kib = 0;
};

process_usage measure_process();

}  // namespace orvisto_soak
