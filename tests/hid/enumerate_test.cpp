/*
 * Checks how HID::enumerate passes a source's devices through a filter: which it keeps, in what
 * order, and when it destroys the others. The fixture installs a source of four fake devices,
 * which add to a shared count as they are destroyed, and takes it out again before the source
 * itself goes.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "device_paths.h"
#include "fake_device.h"
#include "hid/enumerate.h"

namespace {

// Hands out a fresh set of fake devices on every call, counting the destroyed ones.
class fake_source : public HID::device_source {
public:
    HID::device_list devices() override
    {
        HID::device_list list;
        list.push_back(std::make_unique<fake_device>("mouse", 0x046D, 0xC077, 0x0001, &destroyed));
        list.push_back(std::make_unique<fake_device>("frame", 0x1209, 0x0001, 0xFF00, &destroyed));
        list.push_back(
            std::make_unique<fake_device>("keyboard", 0x046D, 0xC31C, 0x0001, &destroyed));
        list.push_back(std::make_unique<fake_device>("other", 0x1209, 0x0002, 0xFF00, &destroyed));
        return list;
    }
    // The devices hold a pointer to this count, so the source has to outlive the lists made from
    // it.
    int destroyed = 0;
};

class Enumerate : public ::testing::Test {
protected:
    void SetUp() override { HID::use_device_source(&source); }
    void TearDown() override { HID::use_device_source(nullptr); }

    fake_source source;
};

TEST_F(Enumerate, NullFilterKeepsEveryDeviceInSourceOrder)
{
    EXPECT_EQ(device_paths(HID::enumerate(nullptr)),
              (std::vector<std::string>{"mouse", "frame", "keyboard", "other"}));
}

TEST_F(Enumerate, KeepsPassingDevicesInOrderAndDestroysTheRestAtOnce)
{
    HID::filter::And filter;
    filter.add(new HID::filter::usagePage(0xFF00));
    const HID::device_list kept = HID::enumerate(&filter);
    // Mouse and keyboard are gone while the kept list still lives, so the count covers rejected
    // devices alone.
    EXPECT_EQ(source.destroyed, 2);
    EXPECT_EQ(device_paths(kept), (std::vector<std::string>{"frame", "other"}));
}

TEST_F(Enumerate, ComposedFilters)
{
    HID::filter::Or either;
    either.add(new HID::filter::productID(0xC31C));
    auto* frame = new HID::filter::And;
    frame->add(new HID::filter::vendorID(0x1209));
    frame->add(new HID::filter::productID(0x0001));
    either.add(frame);
    const HID::device_list kept = HID::enumerate(&either);
    EXPECT_EQ(device_paths(kept), (std::vector<std::string>{"frame", "keyboard"}));
    HID::filter::Or nothing;
    const HID::device_list none = HID::enumerate(&nothing);
    EXPECT_TRUE(none.empty());
    // The count runs on over both listings: the first rejects mouse and other, the empty Or
    // rejects all four, and 2 + 4 = 6. The two devices in kept are still alive.
    EXPECT_EQ(source.destroyed, 6);
}

}  // namespace
