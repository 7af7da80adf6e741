#include <algorithm>
#include <cstdint>

#include "protocol/channel.h"
#include "protocol/commands.h"
#include "protocol/records.h"

namespace {

namespace commands = zundrel::vendor::commands;

// Request and reply of command 64 are 59 bytes each, by byte: 0-1 area number, 2-3 offset
// of the chunk in the area, 4-5 bytes wanted (request) or delivered (reply), 6-58 the
// delivered bytes from the start (reply; zero in the request).
constexpr uint32_t areaMessageSize = 59;
constexpr uint32_t areaHeaderSize = 6;
constexpr uint32_t maxChunk = areaMessageSize - areaHeaderSize;  // 53
constexpr uint32_t maxOffset = 0xFFFF;

}  // namespace

extern "C" int32_t ChannelReadArea(Channel* channel, uint16_t area, uint8_t* out, uint32_t length)
{
    using zundrel::vendor::ReadLe16;
    using zundrel::vendor::WriteLe16;
    if (!channel || (!out && length > 0))
        return 0;
    uint32_t remaining = length;
    // The offset field is 16 bits wide: a read that would pass it stops there.
    while (remaining > 0 && length - remaining <= maxOffset) {
        const uint32_t chunk = std::min(remaining, maxChunk);
        uint8_t request[areaMessageSize] = {};
        WriteLe16(area, request);
        WriteLe16(static_cast<uint16_t>(length - remaining), request + 2);
        WriteLe16(static_cast<uint16_t>(chunk), request + 4);
        uint8_t reply[areaMessageSize] = {};
        if (!ChannelCall(channel, commands::areaRead, request, areaMessageSize, reply,
                         areaMessageSize))
            return 0;
        // More than was asked for is clipped to the chunk; the read goes on.
        const uint32_t delivered = std::min<uint32_t>(ReadLe16(reply + 4), chunk);
        std::copy_n(reply + areaHeaderSize, delivered, out);
        out += delivered;
        remaining -= delivered;
        if (delivered < chunk)
            break;
    }
    return static_cast<int32_t>(length - remaining);
}
