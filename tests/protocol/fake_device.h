#pragma once

// A scripted HID device: input reports are queued by the test, output reports are kept,
// and an optional responder answers each write by queuing input reports.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

#include "hid/device.h"
#include "protocol/framing.h"
#include "protocol/message.h"

namespace zundrel::vendor::test {

// One 64-byte report built by hand: report id 4, command, byte 2, payload part.
HID::bytes Report(std::uint8_t command, std::uint8_t indexAndCount,
                  std::vector<std::uint8_t> part = {});
// The reports that carry `message` as the controller would send it.
std::vector<HID::bytes> Reports(const Message& message);
Message MakeMessage(std::uint8_t command, std::vector<std::uint8_t> payload = {});

class FakeDevice : public HID::device_type {
public:
    using Responder = std::function<void(const HID::bytes& written, FakeDevice& device)>;

    explicit FakeDevice(bool opened = true) : HID::device_type("fake"), opened(opened) {}

    void Push(HID::bytes report);
    void Push(const Message& message);
    // Reads fail once the queued reports are taken; writes still succeed.
    void EndInput();
    void SetResponder(Responder responder);
    void FailWrites();
    std::vector<HID::bytes> Written() const;
    // Waits until every queued report was taken and a reader waits for more.
    void WaitIdle();

    bool close() override;
    bool open(unsigned access) override;
    bool read(HID::bytes& report) override;
    bool write(const HID::bytes& report) override;

    const std::vector<HID::element_type*>& elements() override { return element_cache; }
    HID::bytes get_feature_report(std::uint8_t) override { return {}; }
    bool set_feature_report(std::uint8_t, const HID::bytes&) override { return false; }
    HID::bytes get_input_report(std::uint8_t) override { return {}; }
    bool set_output_report(std::uint8_t, const HID::bytes&) override { return false; }
    std::string manufacturer() const override { return {}; }
    std::string product() const override { return {}; }
    std::string serial_number() const override { return {}; }
    std::uint16_t product_id() const override { return 1; }
    std::uint16_t usage() const override { return 1; }
    std::uint16_t usage_page() const override { return 0xFF00; }
    std::uint16_t vendor_id() const override { return 0x1209; }
    std::uint16_t version_number() const override { return 0; }

private:
    mutable std::mutex lock;
    std::condition_variable changed;
    std::deque<HID::bytes> input;
    std::vector<HID::bytes> output;
    Responder responder;
    bool opened = true;
    bool inputEnded = false;
    bool writesFail = false;
    bool readerWaiting = false;
};

}  // namespace zundrel::vendor::test
