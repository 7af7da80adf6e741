// What one output report costs the hidraw backend, on a packet-mode pipe standing in for
// the node (like hidraw, it keeps report boundaries and always has room here).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "hid/linux/device.h"

namespace {

void WriteReport(benchmark::State& state)
{
    int fds[2];
    if (::pipe2(fds, O_DIRECT | O_CLOEXEC) != 0) {
        state.SkipWithError("no pipe");
        return;
    }
    HID::linux::sysfs_facts facts;
    facts.capabilities = HID::capabilities_type{0xFF00, 0x01, 64, 64, 0};
    HID::linux::device_type device("/proc/self/fd/" + std::to_string(fds[1]), facts);
    device.open(HID::device_type::access_write);
    const HID::bytes report(64, 4);
    std::uint8_t drained[64];
    for (auto _ : state) {
        if (!device.write(report) || ::read(fds[0], drained, sizeof drained) != 64) {
            state.SkipWithError("the report did not cross");
            break;
        }
    }
    device.close();
    ::close(fds[0]);
    ::close(fds[1]);
}
BENCHMARK(WriteReport);

}  // namespace
