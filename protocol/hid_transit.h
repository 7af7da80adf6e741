#pragma once

#include <atomic>

#include "hid/device.h"
#include "protocol/reassembly.h"
#include "protocol/transit.h"

namespace zundrel::vendor::hid {

// Carries messages in 64-byte reports over an opened HID device, which it does not own.
// Receive runs on one thread only (the transceiver's reader); Send may run on any.
class Transit final : public vendor::Transit {
public:
    explicit Transit(::HID::device_type* device);

    bool Send(const Message& message) override;
    bool Receive(Message& message) override;
    bool IsAlive() override;

private:
    ::HID::device_type* device;
    std::atomic<bool> alive{true};
    Reassembly reassembly;
    ::HID::bytes input;
};

}  // namespace zundrel::vendor::hid
