/*
 * Checks what hidraw_source lists from a sysfs tree and a device directory built for each test.
 * SetUp makes four nodes, of which three can be listed. Tests then ask a source directly, or go
 * through enumerated(), which installs one for HID::enumerate and lists twice. Expected positions
 * follow the hexadecimal number that ends each HID device's name, so nodes that a test adds take
 * numbers above 0x000E to land behind the three from SetUp.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include <memory>
#include <string>
#include <vector>

#include "device_paths.h"
#include "hid/enumerate.h"
#include "hid/linux/hidraw_source.h"
#include "open_watch.h"
#include "sysfs_tree.h"

namespace {

const std::vector<std::uint8_t> vendor_descriptor = {
    0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x85, 0x04, 0x09, 0x01, 0x15, 0x00, 0x26, 0xFF,
    0x00, 0x75, 0x08, 0x95, 0x3F, 0x81, 0x02, 0x09, 0x01, 0x95, 0x3F, 0x91, 0x02, 0xC0};
const std::vector<std::uint8_t> mouse_descriptor = {
    0x05, 0x01, 0x09, 0x02, 0xA1, 0x01, 0x09, 0x01, 0xA1, 0x00, 0x05, 0x09, 0x19,
    0x01, 0x29, 0x03, 0x15, 0x00, 0x25, 0x01, 0x95, 0x03, 0x75, 0x01, 0x81, 0x02,
    0x95, 0x01, 0x75, 0x05, 0x81, 0x03, 0x05, 0x01, 0x09, 0x30, 0x09, 0x31, 0x15,
    0x81, 0x25, 0x7F, 0x75, 0x08, 0x95, 0x02, 0x81, 0x06, 0xC0, 0xC0};

// Gives the text of a uevent file, one KEY=value a line. The id holds bus, vendor and product in
// hexadecimal, the last two padded to eight digits; without a uniq argument the HID_UNIQ line
// stays but is empty.
std::string uevent(const std::string& id, const std::string& name, const std::string& uniq = "")
{
    return "DRIVER=hid-generic\nHID_ID=" + id + "\nHID_NAME=" + name +
           "\nHID_PHYS=\nHID_UNIQ=" + uniq + "\nMODALIAS=hid:b0003g0001\n";
}

// hidraw numbers were reused: creation order is mouse (0x02), USB frame (0x0A), virtual
// frame (0x0E), the other way round from the node numbers.
class HidrawSource : public ::testing::Test {
protected:
    void SetUp() override
    {
        tree.add_hidraw("hidraw0", "virtual/misc/uhid", "0003:1209:0001.000E",
                        uevent("0003:00001209:00000001", "virtual frame"), vendor_descriptor);
        // The USB device directory has to be an ancestor of the node added next, since the
        // manufacturer, the product name and the version are expected from there. The mouse below
        // sits under a USB path too, but no such device is made for it, so it shows what is left
        // without one.
        tree.make_usb_device("pci0000:00/usb1/1-1", "Velmora", "IR Frame 55", "0203");
        tree.add_hidraw("hidraw1", "pci0000:00/usb1/1-1/1-1:1.0", "0003:1209:0002.000A",
                        uevent("0003:00001209:00000002", "Velmora IR Frame 55", "F55-000123"),
                        vendor_descriptor);
        tree.add_hidraw("hidraw2", "pci0000:00/usb1/1-2/1-2:1.0", "0003:046D:C077.0002",
                        uevent("0003:0000046D:0000C077", "Some Mouse"), mouse_descriptor);
        // No readable descriptor: not listed.
        tree.add_hidraw("hidraw3", "virtual/misc/uhid", "0003:1209:0003.000B",
                        uevent("0003:00001209:00000003", "broken"), {});
    }

    // The lists own their devices, so these stay usable after the source that made them is gone.
    struct listing {
        HID::device_list vendor_page, all;
        std::vector<HID::unopened_device> unopened;  // after the vendor-page listing
    };

    // Through HID::enumerate, as the Channel API lists: the vendor page, then everything.
    listing enumerated()
    {
        HID::linux::hidraw_source source(tree.sys(), tree.dev());
        HID::use_device_source(&source);
        HID::filter::And vendor_page;
        vendor_page.add(new HID::filter::usagePage(0xFF00));
        listing found;
        // The unopened devices are read between the two listings, so they are those that the
        // filtered one recorded.
        found.vendor_page = HID::enumerate(&vendor_page);
        found.unopened = HID::unopened_devices();
        found.all = HID::enumerate(nullptr);
        // The source is a local object, so it has to be uninstalled before the function returns
        // and destroys it.
        HID::use_device_source(nullptr);
        return found;
    }

    sysfs_tree tree;
};

TEST_F(HidrawSource, ListsNodesInCreationOrderAndDropsUnreadableDescriptors)
{
    // The endings 0002, 000A and 000E give the order hidraw2, hidraw1, hidraw0. The dropped
    // hidraw3, with 000B, would have come between the last two.
    HID::linux::hidraw_source source(tree.sys(), tree.dev());
    EXPECT_EQ(device_paths(source.devices()),
              (std::vector<std::string>{tree.dev() + "/hidraw2", tree.dev() + "/hidraw1",
                                        tree.dev() + "/hidraw0"}));
}

TEST_F(HidrawSource, IdentifiesDevicesFromSysfs)
{
    const HID::device_list list = HID::linux::hidraw_source(tree.sys(), tree.dev()).devices();
    ASSERT_EQ(list.size(), 3u);
    // For the USB frame the product is the USB device's own string and not HID_NAME, which has the
    // manufacturer in front. The other two have no USB device, so their product falls back to
    // HID_NAME, and manufacturer and version stay empty and zero. The serial comes from HID_UNIQ.
    struct {
        std::uint16_t vendor, product, page, usage, version;
        const char* manufacturer;
        const char* product_name;
        const char* serial;
    } expected[] = {
        {0x046D, 0xC077, 0x0001, 0x0002, 0, "", "Some Mouse", ""},
        {0x1209, 0x0002, 0xFF00, 0x0001, 0x0203, "Velmora", "IR Frame 55", "F55-000123"},
        {0x1209, 0x0001, 0xFF00, 0x0001, 0, "", "virtual frame", ""},
    };
    for (std::size_t i = 0; i < list.size(); ++i) {
        const HID::device_type& d = *list[i];
        EXPECT_EQ(d.vendor_id(), expected[i].vendor) << i;
        EXPECT_EQ(d.product_id(), expected[i].product) << i;
        EXPECT_EQ(d.usage_page(), expected[i].page) << i;
        EXPECT_EQ(d.usage(), expected[i].usage) << i;
        EXPECT_EQ(d.version_number(), expected[i].version) << i;
        EXPECT_EQ(d.manufacturer(), expected[i].manufacturer) << i;
        EXPECT_EQ(d.product(), expected[i].product_name) << i;
        EXPECT_EQ(d.serial_number(), expected[i].serial) << i;
    }
}

TEST_F(HidrawSource, ANodeWithSeveralCollectionsIsListedOncePerCollection)
{
    // Two descriptors joined end to end make one node with two top-level collections. Both entries
    // share the path and differ in usage page, in descriptor order: number 0x0010 puts them at
    // indexes 3 and 4, mouse first.
    std::vector<std::uint8_t> combined = mouse_descriptor;
    combined.insert(combined.end(), vendor_descriptor.begin(), vendor_descriptor.end());
    tree.add_hidraw("hidraw4", "virtual/misc/uhid", "0003:1209:0004.0010",
                    uevent("0003:00001209:00000004", "mouse and frame"), combined);
    const HID::device_list list = HID::linux::hidraw_source(tree.sys(), tree.dev()).devices();
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(list[3]->path(), tree.dev() + "/hidraw4");
    EXPECT_EQ(list[3]->usage_page(), 0x01);
    EXPECT_EQ(list[4]->path(), tree.dev() + "/hidraw4");
    EXPECT_EQ(list[4]->usage_page(), 0xFF00);
}

// The kernel gives a new frame the lowest free hidrawN, often the one just freed; its HID
// device's name, numbered in creation order, tells the two plugs apart.
TEST_F(HidrawSource, ANewDeviceAtAReusedNodeIsAnotherInstance)
{
    // Index 2 is the virtual frame, which has the highest number before and after the change.
    // Another path there gives an empty string, which fails the comparison, and a shorter list
    // makes at() throw.
    const auto instance_of_hidraw0 = [this] {
        const HID::device_list list = HID::linux::hidraw_source(tree.sys(), tree.dev()).devices();
        return list.at(2)->path() == tree.dev() + "/hidraw0" ? list[2]->instance() : "";
    };
    EXPECT_EQ(instance_of_hidraw0(), "0003:1209:0001.000E");
    std::filesystem::remove(std::filesystem::path(tree.sys()) / "class" / "hidraw" / "hidraw0");
    // Same node, ids and name as before; only the number at the end rises from 000E to 000F, so
    // nothing else could tell the two apart.
    tree.add_hidraw("hidraw0", "virtual/misc/uhid", "0003:1209:0001.000F",
                    uevent("0003:00001209:00000001", "virtual frame"), vendor_descriptor);
    EXPECT_EQ(instance_of_hidraw0(), "0003:1209:0001.000F");
}

TEST_F(HidrawSource, WhatSysfsLacksIsZero)
{
    // No uevent and a malformed descriptor.
    tree.add_hidraw("hidraw5", "virtual/misc/uhid", "0003:1209:0005.0011", "", {0xA1, 0x01});
    // The node still has some descriptor bytes, so it is listed, unlike hidraw3 with none; it just
    // has nothing to report.
    const HID::device_list list = HID::linux::hidraw_source(tree.sys(), tree.dev()).devices();
    ASSERT_EQ(list.size(), 4u);
    const HID::device_type& bare = *list[3];
    EXPECT_EQ(bare.vendor_id(), 0);
    EXPECT_EQ(bare.product_id(), 0);
    EXPECT_EQ(bare.usage_page(), 0);
    EXPECT_EQ(bare.product(), "");
}

// Opening a hidraw node opens the device behind it, and wakes it: neither a listing, nor a
// filter, nor any question about a closed device may open a node, however little sysfs
// tells of it.
TEST_F(HidrawSource, NoNodeIsOpenedToListFilterOrDescribeDevices)
{
    // These two tempt the source to ask the node itself: hidraw5 has no uevent at all, and hidraw6
    // has one without a name.
    tree.add_hidraw("hidraw5", "virtual/misc/uhid", "0003:1209:0005.0011", "", vendor_descriptor);
    tree.add_hidraw("hidraw6", "virtual/misc/uhid", "0003:1209:0006.0012",
                    "HID_ID=0003:00001209:00000006\n", vendor_descriptor);
    // The watch starts only after the tree is complete, so that making the nodes does not count as
    // opening them.
    const open_watch opens(tree.dev());
    const listing found = enumerated();
    // These are hidraw1, hidraw0, hidraw5 and hidraw6. The usage page comes from the descriptor in
    // sysfs, so hidraw5 passes the filter even without a uevent.
    ASSERT_EQ(found.vendor_page.size(), 4u);
    // The answers are thrown away: what matters is that asking opens nothing.
    for (const auto& device : found.all) {
        device->vendor_id();
        device->product_id();
        device->version_number();
        device->usage_page();
        device->usage();
        device->manufacturer();
        device->product();
        device->serial_number();
    }
    EXPECT_EQ(opens.opened(), std::vector<std::string>{});
}

TEST_F(HidrawSource, EnumerateFiltersTheInstalledSourceOnUsagePage)
{
    const listing found = enumerated();
    EXPECT_EQ(device_paths(found.vendor_page),
              (std::vector<std::string>{tree.dev() + "/hidraw1", tree.dev() + "/hidraw0"}));
    EXPECT_EQ(found.all.size(), 3u);
}

// A frame the user may not open must not hide one that opens: it knows nothing, passes no
// filter, and is remembered with the reason.
TEST_F(HidrawSource, NodesThatTheUserMayNotOpenAreListedKnowingNothingAndRemembered)
{
    std::vector<std::uint8_t> combined = mouse_descriptor;
    combined.insert(combined.end(), vendor_descriptor.begin(), vendor_descriptor.end());
    tree.add_hidraw("hidraw4", "virtual/misc/uhid", "0003:1209:0004.0010",
                    uevent("0003:00001209:00000004", "mouse and frame"), combined);
    // Two different failures: hidraw1 exists but refuses the user, which gives EACCES, while
    // hidraw4 is in sysfs without a node, which gives ENOENT.
    tree.deny_node("hidraw1");
    tree.remove_node("hidraw4");
    listing found;
    {
        // Only the listing runs as the user. File permissions do not hold root back, so a run as
        // root would otherwise not be refused.
        const as_user user;
        found = enumerated();
    }
    const auto& unopened = found.unopened;

    // hidraw1 is on the vendor page by its descriptor, but as a blocked device it answers page 0
    // and so fails the filter.
    EXPECT_EQ(device_paths(found.vendor_page), std::vector<std::string>{tree.dev() + "/hidraw0"});
    // In creation order these are the mouse, hidraw1, hidraw0 and hidraw4 twice, which puts the
    // blocked frame at index 1.
    ASSERT_EQ(found.all.size(), 5u);
    const HID::device_type& blocked = *found.all[1];
    EXPECT_EQ(blocked.path(), tree.dev() + "/hidraw1");
    EXPECT_EQ(blocked.vendor_id(), 0);
    EXPECT_EQ(blocked.product_id(), 0);
    EXPECT_EQ(blocked.usage_page(), 0);
    EXPECT_EQ(blocked.product(), "");
    EXPECT_EQ(blocked.manufacturer(), "");

    struct expected_record {
        std::string node;
        int error;
        std::uint16_t product, page;
    };
    // The records keep the ids and pages that the listed devices withhold. There is one for each
    // collection, and hidraw4's mouse page is among them although the listing asked for the vendor
    // page: recording does not depend on the filter.
    const std::vector<expected_record> expected{{"hidraw1", EACCES, 0x0002, 0xFF00},
                                                {"hidraw4", ENOENT, 0x0004, 0x0001},
                                                {"hidraw4", ENOENT, 0x0004, 0xFF00}};
    ASSERT_EQ(unopened.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(unopened[i].path, tree.dev() + "/" + expected[i].node) << i;
        EXPECT_EQ(unopened[i].error, expected[i].error) << i;
        EXPECT_EQ(unopened[i].vendor_id, 0x1209) << i;
        EXPECT_EQ(unopened[i].product_id, expected[i].product) << i;
        EXPECT_EQ(unopened[i].usage_page, expected[i].page) << i;
    }
}

TEST(HidrawSourceMissing, NoHidrawClassGivesNoDevices)
{
    EXPECT_TRUE(HID::linux::hidraw_source("/nonexistent-sysfs", "/dev").devices().empty());
}

}  // namespace
