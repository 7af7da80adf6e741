/*
 * Cuts each outgoing message into 64-byte reports written in order, and feeds incoming reports to
 * the reassembly until one completes a message. A failed read or write clears the alive flag,
 * which nothing here sets again.
 */
#include "protocol/hid_transit.h"

#include "protocol/framing.h"

namespace zundrel::vendor::hid {

Transit::Transit(::HID::device_type* device) : device(device)
{
}

bool Transit::Send(const Message& message)
{
    const std::uint8_t checksum = Checksum(message.payload.data(), message.payload.size());
    const std::size_t count = FragmentCount(message);
    Fragment fragment;
    ::HID::bytes report(fragmentSize);
    for (std::size_t index = 0; index < count; ++index) {
        BuildFragment(message, index, checksum, fragment);
        report.assign(fragment.begin(), fragment.end());
        if (!device->write(report)) {
            alive = false;
            return false;
        }
    }
    return true;
}

bool Transit::Receive(Message& message)
{
    for (;;) {
        if (!device->read(input)) {
            alive = false;
            // Fragments collected before the failure must not be joined to those of a later read.
            reassembly.Reset();
            return false;
        }
        if (reassembly.Add(input.data(), input.size(), message))
            return true;
    }
}

bool Transit::IsAlive()
{
    return alive;
}

}  // namespace zundrel::vendor::hid
