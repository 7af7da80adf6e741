// Runs inside the test machine: the uhid bridge makes devices of the real kernel, and the
// hidraw nodes the kernel makes for them carry our reports.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <dirent.h>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "sim/linux/uhid_device.h"

namespace {

using namespace std::chrono_literals;

std::string read_text(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The /dev node of the hidraw interface whose HID device carries `name`; waits for it.
std::string hidraw_node(const std::string& name) {
    auto deadline = std::chrono::steady_clock::now() + 5s;
    do {
        if (DIR* dir = opendir("/sys/class/hidraw")) {
            while (dirent* entry = readdir(dir)) {
                std::string node = entry->d_name;
                if (read_text("/sys/class/hidraw/" + node + "/device/uevent").find("HID_NAME=" + name + "\n") !=
                    std::string::npos) {
                    closedir(dir);
                    return "/dev/" + node;
                }
            }
            closedir(dir);
        }
        std::this_thread::sleep_for(10ms);
    } while (std::chrono::steady_clock::now() < deadline);
    return {};
}

TEST(uhid_bridge, carries_an_output_report_and_its_echo_through_hidraw) {
    std::unique_ptr<sim::uhid_device> echo;
    echo = std::make_unique<sim::uhid_device>(
        sim::uhid_identity{"orvisto echo", 0x1209, 0x0001, sim::vendor_report_descriptor()},
        [&](const HID::bytes& report) { echo->send_input(report); });
    std::string node = hidraw_node("orvisto echo");
    ASSERT_FALSE(node.empty());
    int fd = open(node.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);

    HID::bytes sent(64);
    for (std::size_t i = 0; i < sent.size(); ++i)
        sent[i] = std::uint8_t(i);
    sent[0] = 4;
    ASSERT_EQ(write(fd, sent.data(), sent.size()), 64);
    pollfd readable{fd, POLLIN, 0};
    ASSERT_EQ(poll(&readable, 1, 2000), 1);
    HID::bytes received(64);
    ASSERT_EQ(read(fd, received.data(), received.size()), 64);
    EXPECT_EQ(received, sent);
    close(fd);
}

}  // namespace
