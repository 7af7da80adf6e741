// The device description comes from the controller twice: as the status read when the
// handle is made and as the record the caller asks for. Input: one byte, the capacity the
// caller's record claims, then the replies (see reply_replay.h).
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/protocol/claimed_record.h"
#include "fuzz/protocol/reply_replay.h"
#include "protocol/controller.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const std::uint32_t capacity = data[0];
    zundrel::vendor::fuzz::ReplyReplay replay(data + 1, size - 1);
    Controller* controller = ControllerOpen(replay.Path());
    if (!controller)
        return 0;
    zundrel::vendor::fuzz::ClaimedRecord<DeviceInfo> info(capacity);
    const bool read = ControllerGetDeviceInfo(controller, info.Get());
    ControllerClose(controller);
    if (!info.SizeAsExpected(read))
        std::abort();
    return 0;
}
