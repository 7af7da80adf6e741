/*
 * Adds controller operations on top of a channel: commands go out through the channel's functions,
 * and fixed-size replies are turned into caller records or numbers. A controller is made from a
 * path or from a channel that is already open, and owns that channel once attached.
 */
#include "protocol/controller.h"

#include "protocol/commands.h"
#include "protocol/no_throw.h"
#include "protocol/records.h"

using zundrel::vendor::NoThrow;
namespace commands = zundrel::vendor::commands;

struct Controller {
    Channel* channel;
    uint32_t status;  // protocol-level byte reported when the handle was made
};

namespace {

constexpr int32_t refusedStatusBit = 0x80;

}  // namespace

extern "C" {

Controller* ControllerOpen(const char* path)
{
    Channel* channel = ChannelOpen(path);
    if (!channel)
        return nullptr;
    Controller* controller = ControllerAttach(channel);
    // A failed attach leaves the channel with its caller, so it has to be closed here.
    if (!controller)
        ChannelClose(channel);
    return controller;
}

Controller* ControllerAttach(Channel* channel)
{
    return NoThrow<Controller*>(nullptr, [&]() -> Controller* {
        if (!channel)
            return nullptr;
        // A failed read gives 0, which lacks the refusal bit, so a controller that does not answer
        // still gets a handle. A status of 0x83 is refused, 0x03 accepted.
        const int32_t status = ChannelReadStatus(channel);
        if (status & refusedStatusBit)
            return nullptr;
        return new Controller{channel, static_cast<uint32_t>(status)};
    });
}

// Closes the channel even when it came in through `ControllerAttach`, so whoever attached it must
// not close it again.
void ControllerClose(Controller* controller)
{
    if (!controller)
        return;
    ChannelClose(controller->channel);
    delete controller;
}

Channel* ControllerGetChannel(const Controller* controller)
{
    return controller ? controller->channel : nullptr;
}

bool ControllerGetDeviceInfo(Controller* controller, DeviceInfo* info)
{
    using zundrel::vendor::deviceInfoWireSize;
    uint8_t reply[deviceInfoWireSize] = {};
    if (!controller || !ChannelRead(controller->channel, commands::deviceInfo, reply, sizeof reply))
        return false;
    // A null or zero-size record skips the copy but still returns true, so such a call tests
    // whether the controller answers. A size of 16 receives the fields through `protocol_level`.
    if (info && info->size != 0)
        zundrel::vendor::CopyRecord(zundrel::vendor::DeviceInfoFromWire(reply), info);
    return true;
}

bool ControllerGetConfig(Controller* controller, ConfigInfo* config)
{
    using zundrel::vendor::configInfoWireSize;
    uint8_t reply[configInfoWireSize] = {};
    if (!controller || !ChannelRead(controller->channel, commands::config, reply, sizeof reply))
        return false;
    if (config && config->size != 0)
        zundrel::vendor::CopyRecord(zundrel::vendor::ConfigInfoFromWire(reply), config);
    return true;
}

uint32_t ControllerSetScanMode(Controller* controller, uint32_t mode)
{
    uint8_t request[4];
    uint8_t reply[4] = {};
    zundrel::vendor::WriteLe32(mode, request);
    if (!controller || !ChannelCall(controller->channel, commands::scanMode, request,
                                    sizeof request, reply, sizeof reply))
        return 0;
    return zundrel::vendor::ReadLe32(reply);
}

int32_t ControllerRead(Controller* controller, uint8_t command, uint8_t* out, uint32_t length)
{
    if (!controller || !controller->channel || !out || length == 0 ||
        !ChannelRead(controller->channel, command, out, length))
        return 0;
    // `ChannelRead` tells only success or failure, so this is the length asked for, not a count
    // taken from the reply.
    return static_cast<int32_t>(length);
}

int32_t ControllerReadReferenceLevels(Controller* controller, uint8_t* out, uint32_t length)
{
    return ControllerRead(controller, commands::referenceLevels, out, length);
}

// Can return more than `length`, as `ChannelReadEvent` reports the event's full size. A null
// handle gives -1 here, not 0.
int32_t ControllerReadScanFrame(Controller* controller, uint8_t* out, uint32_t length)
{
    return controller ? ChannelReadEvent(controller->channel, commands::scanFrame, out, length)
                      : -1;
}

}  // extern "C"
