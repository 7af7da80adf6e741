/*
 * Plays fuzz input back as controller replies. The constructor installs the object as the HID
 * device source, devices() hands out a fake device, and each request written to it makes Answer()
 * consume the next input and push fragments.
 */
#include "fuzz/protocol/reply_replay.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace zundrel::vendor::fuzz {

ReplyReplay::ReplyReplay(const std::uint8_t* data, std::size_t size) : data(data), size(size)
{
    HID::use_device_source(this);
}

ReplyReplay::~ReplyReplay()
{
    HID::use_device_source(nullptr);
}

HID::device_list ReplyReplay::devices()
{
    auto device = std::make_unique<test::FakeDevice>(false);
    // The responder captures this object, which must therefore outlive the device's use.
    device->SetResponder(
        [this](const HID::bytes& request, test::FakeDevice& to) { Answer(request, to); });
    HID::device_list list;
    list.push_back(std::move(device));
    return list;
}

void ReplyReplay::Answer(const HID::bytes& request, test::FakeDevice& device)
{
    if (at >= size || request.size() < 2) {
        device.EndInput();
        return;
    }
    const std::size_t count = 1 + data[at++] % maxReplyFragments;
    for (std::size_t index = 0; index < count; ++index) {
        const std::size_t length = std::min(fragmentPayloadSize, size - at);
        std::vector<std::uint8_t> part(data + at, data + at + length);
        at += length;
        // The fragment byte holds the index above the count: index 1 of 3 gives 0x13.
        device.Push(test::Report(request[1], static_cast<std::uint8_t>(index << 4 | count),
                                 std::move(part)));
    }
}

}  // namespace zundrel::vendor::fuzz
