// Runs inside the test machine and measures what one report costs through the real kernel:
// our HID device writes to the hidraw node, the uhid bridge echoes, the device reads.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "tests/e2e/guest.h"

int main()
{
    constexpr int rounds = 500;
    e2e::echo_device frame("frame round trip");
    auto device = e2e::await_device(frame.name);
    if (!device || !device->open(HID::device_type::access_read | HID::device_type::access_write)) {
        std::puts("round trip: no device");
        return 1;
    }
    HID::bytes request(64, 0x5A), answer;
    request[0] = 4;
    std::vector<double> micros;
    for (int i = 0; i < rounds; ++i) {
        const auto start = std::chrono::steady_clock::now();
        if (!device->write(request) || !device->read(answer) || answer != request) {
            std::printf("round trip: failed at %d\n", i);
            return 1;
        }
        micros.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                .count());
    }
    std::sort(micros.begin(), micros.end());
    std::printf(
        "round trip of a 64-byte report (%d rounds, us): min %.0f median %.0f p99 %.0f max %.0f\n",
        rounds, micros.front(), micros[rounds / 2], micros[rounds * 99 / 100], micros.back());
    return 0;
}
