// The configuration record and the scan mode the controller says it runs. Input: one
// byte, the capacity the caller's record claims, four bytes of the scan mode asked for,
// then the replies (see reply_replay.h): the status, the record, the scan mode.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/protocol/claimed_record.h"
#include "fuzz/protocol/reply_replay.h"
#include "protocol/controller.h"
#include "protocol/records.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    constexpr std::size_t head = 5;
    if (size < head)
        return 0;
    const std::uint32_t capacity = data[0];
    const std::uint32_t mode = zundrel::vendor::ReadLe32(data + 1);
    zundrel::vendor::fuzz::ReplyReplay replay(data + head, size - head);
    Controller* controller = ControllerOpen(replay.Path());
    if (!controller)
        return 0;
    zundrel::vendor::fuzz::ClaimedRecord<ConfigInfo> config(capacity);
    const bool read = ControllerGetConfig(controller, config.Get());
    ControllerSetScanMode(controller, mode);
    ControllerClose(controller);
    if (!config.SizeAsExpected(read))
        std::abort();
    return 0;
}
