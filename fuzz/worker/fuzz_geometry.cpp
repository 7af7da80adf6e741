// A controller describes its own geometry (the device description and data area 2) and
// then sends frames shaped by it: whatever it claims, the worker either refuses it or
// builds tables, decodes and analyses within the buffers it sized from that claim.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "worker/frame_scan.h"
#include "worker/limits.h"

using namespace velmora::orvisto;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    DeviceInfo info{};
    scan_config_block scan_config;
    if (size < sizeof info + scan_config.bytes.size())
        return 0;
    std::memcpy(&info, data, sizeof info);
    std::copy_n(data + sizeof info, scan_config.bytes.size(), scan_config.bytes.begin());
    const std::uint8_t* frame = data + sizeof info + scan_config.bytes.size();
    const auto frame_length =
        static_cast<std::uint32_t>(size - sizeof info - scan_config.bytes.size());
    if (!plausible_geometry(info, scan_config))
        return 0;

    frame_scan scan;
    scan.prepare(info, scan_config);
    const bool read = scan.read([&](std::uint8_t* out, std::uint32_t capacity) {
        std::copy_n(frame, std::min(capacity, frame_length), out);
        return static_cast<std::int32_t>(frame_length);
    });
    if (read)
        scan.analyse();
    return 0;
}
