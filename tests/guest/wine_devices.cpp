// Makes the devices of the wine case through /dev/uhid and keeps them until SIGTERM or
// SIGINT: wine 8.0 never sees a HID device that appears after it started, so they are all
// made first. Prints "ready" once the kernel has a hidraw node for each. SIGUSR1 unplugs
// the unplugging frame, whenever the case has a check running on it.
//
//   guest_wine_devices [traffic log]    (tests/guest/traffic_log.h)
#include <csignal>
#include <iostream>
#include <memory>
#include <thread>
#include <vector>

#include "hid/enumerate.h"
#include "hid/filter.h"
#include "sim/linux/uhid_frame.h"
#include "tests/e2e/guest.h"
#include "tests/guest/traffic_log.h"
#include "tests/guest/wine_devices.h"
#include "tests/support/eventually.h"

namespace {

// The demo model with a loose sender and receiver, so that both checks have intermittent
// LEDs to report. It scans from power-up, as a frame that no host has stopped does, but
// at 25 frames a second: under software emulation wine moves only 50 to 90 input reports a
// second to a program, and at the model's 100 (about 112 reports) its buffers overflow and
// lose replies among the scan frames; a real host reads them many times faster.
sim::frame_description model(std::uint16_t product)
{
    sim::frame_description d = sim::demo_frame();
    d.frames_per_second = 25;
    d.vendor_id = wine_case::vendor;
    d.product_id = product;
    d.flickering_senders = {12};
    d.flickering_receivers = {60};
    d.flicker_period = 5;
    return d;
}

std::unique_ptr<sim::uhid_frame> plug(std::uint16_t product, wine_case::traffic_log& log)
{
    return std::make_unique<sim::uhid_frame>(std::make_shared<sim::touch_frame>(model(product)),
                                             log.observer(product));
}

std::size_t vendor_devices()
{
    HID::filter::And filter;
    filter.add(new HID::filter::usagePage(0xFF00));
    return HID::enumerate(&filter).size();
}

}  // namespace

int main(int argc, char** argv)
{
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTERM);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGUSR1);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);  // before any thread, which inherits it

    wine_case::traffic_log log(argc > 1 ? argv[1] : "");
    std::vector<std::unique_ptr<sim::uhid_frame>> frames;
    frames.push_back(plug(wine_case::compared_frame, log));
    frames.push_back(plug(wine_case::unplugging_frame, log));
    frames.push_back(plug(wine_case::silent_frame, log));
    frames[2]->frame().fault().silent = true;
    e2e::echo_device echo("echo device", wine_case::echo);

    if (!orvisto_test::eventually([] { return vendor_devices() == 4; })) {
        std::cerr << "wine-devices: the kernel made " << vendor_devices() << " of 4 devices\n";
        return 1;
    }
    std::cout << "ready" << std::endl;
    int signal = 0;
    while (sigwait(&stop, &signal) == 0 && signal == SIGUSR1)
        frames[1]->frame().unplug();
    return 0;
}
