/*
 * Counts the process's threads and open descriptors as folder entries under /proc/self and takes
 * its resident memory from the status text there, which ties it to Linux.
 */
#include "tests/soak/process_usage.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace orvisto_soak {
namespace {

std::size_t entries(const char* folder)
{
    const std::filesystem::directory_iterator listing(folder);
    return static_cast<std::size_t>(std::distance(begin(listing), end(listing)));
}

std::size_t resident_kib()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    std::size_t value = 0;
    while (status >> key) {
        // The key is the first word of its line; other lines are skipped whole. Without a VmRSS
        // line the result is 0.
        if (key == "VmRSS:" && status >> value)
            return value;
        status.ignore(4096, '\n');
    }
    return 0;
}

}  // namespace

process_usage measure_process()
{
    return {entries("/proc/self/task"), entries("/proc/self/fd"), resident_kib()};
}

}  // namespace orvisto_soak
