// A data area comes in chunks whose delivered-bytes field the controller fills in: the
// read must stay inside the caller's buffer whatever it claims. Input: the area number and
// the length asked for (two bytes each, little-endian), then the replies (see
// reply_replay.h): the status, then one per chunk.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz/protocol/reply_replay.h"
#include "protocol/controller.h"
#include "protocol/records.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    constexpr std::size_t head = 4;
    if (size < head)
        return 0;
    const std::uint16_t area = zundrel::vendor::ReadLe16(data);
    const std::uint16_t length = zundrel::vendor::ReadLe16(data + 2);
    zundrel::vendor::fuzz::ReplyReplay replay(data + head, size - head);
    Controller* controller = ControllerOpen(replay.Path());
    if (!controller)
        return 0;
    std::vector<std::uint8_t> out(length);  // exact size, so the sanitizer sees any overrun
    const std::int32_t read =
        ChannelReadArea(ControllerGetChannel(controller), area, out.data(), length);
    ControllerClose(controller);
    if (read < 0 || read > length)
        std::abort();
    return 0;
}
