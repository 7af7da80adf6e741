/*
 * Runs commands and events over one HID interface. `ChannelOpen` looks the path up among the
 * vendor-page devices and stacks a transit and a transceiver on the match; requests then go
 * through a short-lived `Requester`, while events are taken straight from the transceiver.
 * Exceptions from these layers are caught by `NoThrow` and come back as a failure value.
 * `ChannelClose` takes the stack down again and frees the channel.
 */
#include "protocol/channel.h"

#include <algorithm>
#include <memory>
#include <string>

#include "protocol/commands.h"
#include "protocol/discovery.h"
#include "protocol/hid_transit.h"
#include "protocol/no_throw.h"
#include "protocol/records.h"
#include "protocol/requester.h"
#include "protocol/transceiver.h"

using zundrel::vendor::NoThrow;
namespace commands = zundrel::vendor::commands;

// Owns, in the order they are made: the HID device, the transit on it, and the
// transceiver with its reader thread on that transit.
struct Channel {
    // Each layer is built on a raw pointer to the one before it, so a lower layer must outlive
    // those above.
    std::unique_ptr<HID::device_type> device;
    std::unique_ptr<zundrel::vendor::hid::Transit> transit;
    std::unique_ptr<zundrel::vendor::Transceiver> transceiver;
    zundrel::vendor::Message event;  // kept: its buffer goes round with the event queue's
};

namespace {

constexpr std::uint32_t requestTimeoutMs = 4000;
constexpr std::uint32_t noTimeLimitMs = 4294967295u;  // about 49.7 days

}  // namespace

extern "C" {

Channel* ChannelOpen(const char* path)
{
    return NoThrow<Channel*>(nullptr, [&]() -> Channel* {
        const std::string wanted = path ? path : "";
        auto devices = zundrel::vendor::VendorPageDevices();
        auto found = std::find_if(devices.begin(), devices.end(),
                                  [&](const auto& device) { return device->path() == wanted; });
        if (found == devices.end())
            return nullptr;
        auto channel = std::make_unique<Channel>();
        // Moved out of the list, so the chosen device lives on when the others are destroyed on
        // return.
        channel->device = std::move(*found);
        // A device that cannot be opened still gives a channel; its requests fail later.
        channel->device->open(HID::device_type::access_read | HID::device_type::access_write);
        channel->transit = std::make_unique<zundrel::vendor::hid::Transit>(channel->device.get());
        channel->transceiver =
            std::make_unique<zundrel::vendor::Transceiver>(channel->transit.get(), false);
        // Ownership passes to the caller only here; an exception before this frees the partly
        // built channel.
        return channel.release();
    });
}

void ChannelClose(Channel* channel)
{
    if (!channel)
        return;
    // The reader thread ends only once the device's read fails, so the device goes first.
    NoThrow([&] { channel->device->close(); });
    // Top layer first, as each was given a pointer to the one below. An exception from the close
    // above is swallowed, so these steps run regardless.
    channel->transceiver.reset();
    channel->transit.reset();
    channel->device.reset();
    delete channel;
}

bool ChannelCall(Channel* channel, uint8_t command, const uint8_t* in, uint32_t in_len,
                 uint8_t* out, uint32_t out_len)
{
    return NoThrow(false, [&] {
        if (!channel || (!in && in_len > 0) || (!out && out_len > 0))
            return false;
        zundrel::vendor::Requester requester(channel->transceiver.get(), requestTimeoutMs);
        // Returning at all counts as success; an exception becomes false.
        requester.Call(command, out, out_len, in, in_len);
        return true;
    });
}

bool ChannelRead(Channel* channel, uint8_t command, uint8_t* out, uint32_t out_len)
{
    return ChannelCall(channel, command, nullptr, 0, out, out_len);
}

bool ChannelSend(Channel* channel, uint8_t command)
{
    return NoThrow(false, [&] {
        if (!channel)
            return false;
        zundrel::vendor::Requester requester(channel->transceiver.get(), requestTimeoutMs);
        requester.Send(command, nullptr, 0);
        return true;
    });
}

bool ChannelStopScan(Channel* channel)
{
    return ChannelSend(channel, commands::stopScan);
}

int32_t ChannelReadStatus(Channel* channel)
{
    uint8_t reply[zundrel::vendor::deviceInfoWireSize] = {};
    // Byte 1 of the device description is the status; 0 stands for a failed read as well as for a
    // zero byte.
    return ChannelRead(channel, commands::deviceInfo, reply, sizeof reply) ? reply[1] : 0;
}

int32_t ChannelReadEvent(Channel* channel, uint8_t command, uint8_t* out, uint32_t out_len)
{
    return NoThrow<int32_t>(-1, [&]() -> int32_t {
        // Unusable arguments give 0, which keeps them apart from the -1 of a wait that brought no
        // event.
        if (!channel || !channel->transceiver || !out || out_len == 0)
            return 0;
        zundrel::vendor::Message& event = channel->event;
        if (!channel->transceiver->ReceiveEvent(event, command, noTimeLimitMs))
            return -1;
        // A short buffer gets the start of the event while the full size is returned: an event of
        // 100 bytes read into 64 copies 64 and returns 100, which tells the caller of the cut.
        const std::size_t copied = std::min<std::size_t>(out_len, event.payload.size());
        std::copy_n(event.payload.begin(), copied, out);
        return static_cast<int32_t>(event.payload.size());
    });
}

void ChannelInterruptEvents(Channel* channel)
{
    if (channel && channel->transceiver)
        channel->transceiver->InterruptEvents();
}

void ChannelInterruptRequests(Channel* channel)
{
    if (channel && channel->transceiver)
        channel->transceiver->InterruptResponses();
}

bool ChannelConnected(const Channel* channel)
{
    return channel && channel->transceiver && channel->transceiver->running;
}

}  // extern "C"
