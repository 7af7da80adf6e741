#pragma once

// A controller that answers from fuzz input. Each request the host writes takes the next
// reply from the input, which the device frames as a controller would, under the
// request's command: one byte choosing the number of fragments (1 + byte % 4), then 59
// payload bytes per fragment (missing bytes are zero). Once the input is used up the
// device's reads fail, so every later call fails at once instead of waiting out its
// time-out. While it lives, it is the process's only HID device.

#include <cstddef>
#include <cstdint>

#include "hid/enumerate.h"
#include "tests/protocol/fake_device.h"

namespace zundrel::vendor::fuzz {

constexpr std::size_t maxReplyFragments = 4;

class ReplyReplay : public HID::device_source {
public:
    ReplyReplay(const std::uint8_t* data, std::size_t size);
    ~ReplyReplay() override;
    ReplyReplay(const ReplyReplay&) = delete;
    ReplyReplay& operator=(const ReplyReplay&) = delete;

    HID::device_list devices() override;
    const char* Path() const { return "fake"; }

private:
    // Runs on the thread that writes the request, before its write returns.
    void Answer(const HID::bytes& request, test::FakeDevice& device);

    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
};

}  // namespace zundrel::vendor::fuzz
