/*
 * Feeds hand-written HID report descriptors to HID::parse_report_descriptor and checks what comes
 * back for each top-level collection: usage page, usage, report lengths and input report ids. Byte
 * constants and two builder functions supply the input, parse hands it over, and tables pair it
 * with the expected result. A malformed descriptor is expected to give an empty list rather than
 * an exception. The parsed id sets also go through HID::carries_input_report, which tells whether
 * a received report belongs to a collection.
 */
#include <gtest/gtest.h>

#include <bitset>
#include <string>
#include <vector>

#include "hid/report_descriptor.h"

namespace HID {

// Leaves out input_report_ids, so the tables can list five plain values; the ids have a test of
// their own. It stands in namespace HID because the vector comparison finds it there by
// argument-dependent lookup.
bool operator==(const capabilities_type& a, const capabilities_type& b)
{
    return a.usage_page == b.usage_page && a.usage == b.usage &&
           a.input_report_length == b.input_report_length &&
           a.output_report_length == b.output_report_length &&
           a.feature_report_length == b.feature_report_length;
}

// gtest prints a mismatch through this. Page and usage come out in hex, and std::dec comes before
// the lengths so that they, and whatever the stream prints next, are decimal.
std::ostream& operator<<(std::ostream& out, const capabilities_type& c)
{
    return out << std::hex << "{page " << c.usage_page << " usage " << c.usage << std::dec << " in "
               << c.input_report_length << " out " << c.output_report_length << " feature "
               << c.feature_report_length << "}";
}

}  // namespace HID

namespace {

using HID::capabilities_type;
using descriptor = std::vector<std::uint8_t>;

// The left side is taken by value, so appending to it leaves the shared constants as they are.
descriptor operator+(descriptor a, const descriptor& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The touch frame: vendor page, report id 4, 63 data bytes each way.
const descriptor vendor_frame = {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x85, 0x04, 0x09,
                                 0x01, 0x15, 0x00, 0x26, 0xFF, 0x00, 0x75, 0x08, 0x95, 0x3F,
                                 0x81, 0x02, 0x09, 0x01, 0x95, 0x3F, 0x91, 0x02, 0xC0};

// The boot protocol mouse: three buttons, five bits of padding, X and Y; no report ids.
const descriptor boot_mouse = {0x05, 0x01, 0x09, 0x02, 0xA1, 0x01, 0x09, 0x01, 0xA1, 0x00,
                               0x05, 0x09, 0x19, 0x01, 0x29, 0x03, 0x15, 0x00, 0x25, 0x01,
                               0x95, 0x03, 0x75, 0x01, 0x81, 0x02, 0x95, 0x01, 0x75, 0x05,
                               0x81, 0x03, 0x05, 0x01, 0x09, 0x30, 0x09, 0x31, 0x15, 0x81,
                               0x25, 0x7F, 0x75, 0x08, 0x95, 0x02, 0x81, 0x06, 0xC0, 0xC0};

// The same mouse as report 1, followed by a vendor collection with report 4 and a feature.
const descriptor combined =
    descriptor{0x05, 0x01, 0x09, 0x02, 0xA1, 0x01, 0x85, 0x01} +
    descriptor(boot_mouse.begin() + 6, boot_mouse.end()) +
    descriptor{0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x85, 0x04, 0x09, 0x01, 0x15,
               0x00, 0x26, 0xFF, 0x00, 0x75, 0x08, 0x95, 0x3F, 0x81, 0x02, 0x09, 0x01,
               0x95, 0x3F, 0x91, 0x02, 0x09, 0x02, 0x95, 0x07, 0xB1, 0x02, 0xC0};

// Reports 1 (8 bytes) and 2 (16 bytes): the length is the longest, not the sum.
const descriptor two_ids = {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x85, 0x01,
                            0x75, 0x08, 0x95, 0x08, 0x09, 0x01, 0x81, 0x02, 0x85,
                            0x02, 0x95, 0x10, 0x09, 0x01, 0x81, 0x02, 0xC0};

// Extended usage (page 0x0D in the usage's high half) after a push and pop of the page.
const descriptor extended_usage = {0x05, 0x0D, 0xA4, 0x05, 0x01, 0xB4, 0x0B, 0x04, 0x00, 0x0D,
                                   0x00, 0xA1, 0x01, 0x75, 0x08, 0x95, 0x02, 0x81, 0x02, 0xC0};

// Opens depth collections inside one another and then closes them all, with no data items between.
// Inner collections give no entry of their own: nested(64) is expected to yield a single one, with
// every length 0.
descriptor nested(int depth)
{
    descriptor d = {0x06, 0x00, 0xFF, 0x09, 0x01};
    for (int i = 0; i < depth; ++i)
        d.insert(d.end(), {0xA1, 0x00});
    for (int i = 0; i < depth; ++i)
        d.push_back(0xC0);
    return d;
}

// One input report of 8-bit fields, with their count stored low byte first: 0xFFFE becomes 0xFE,
// 0xFF. Together with the id byte that is a length of 0xFFFF, the most that 16 bits hold; 0xFFFF
// data bytes would need 0x10000.
descriptor sized_report(std::uint16_t bytes)
{
    return {0x06,
            0x00,
            0xFF,
            0x09,
            0x01,
            0xA1,
            0x01,
            0x75,
            0x08,
            0x96,
            static_cast<std::uint8_t>(bytes),
            static_cast<std::uint8_t>(bytes >> 8),
            0x81,
            0x02,
            0xC0};
}

std::vector<capabilities_type> parse(const descriptor& d)
{
    return HID::parse_report_descriptor(d.data(), d.size());
}

TEST(ReportDescriptor, RealWorldDescriptors)
{
    // Expected values are page, usage, then the input, output and feature lengths. The boot mouse
    // sends 3 + 5 + 2 * 8 = 24 bits, so 3 bytes and the id byte make 4. A kind of report that the
    // collection lacks has length 0, not 1.
    struct {
        const char* name;
        descriptor bytes;
        std::vector<capabilities_type> expected;
    } cases[] = {
        {"vendor frame", vendor_frame, {{0xFF00, 0x01, 64, 64, 0}}},
        // Without ids the length still counts the (zero) id byte that hidraw writes take.
        {"boot mouse", boot_mouse, {{0x01, 0x02, 4, 0, 0}}},
        {"mouse and vendor", combined, {{0x01, 0x02, 4, 0, 0}, {0xFF00, 0x01, 64, 64, 8}}},
        {"two report ids", two_ids, {{0xFF00, 0x01, 17, 0, 0}}},
        {"extended usage", extended_usage, {{0x0D, 0x04, 3, 0, 0}}},
        {"long item skipped",
         descriptor{0xFE, 0x02, 0x10, 0xAA, 0xBB} + vendor_frame,
         {{0xFF00, 0x01, 64, 64, 0}}},
        {"deep but allowed nesting", nested(64), {{0xFF00, 0x01, 0, 0, 0}}},
        {"longest report that fits", sized_report(0xFFFE), {{0xFF00, 0x01, 0xFFFF, 0, 0}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parse(c.bytes), c.expected) << c.name;
}

std::bitset<256> ids(std::initializer_list<int> list)
{
    std::bitset<256> set;
    // bitset::set throws std::out_of_range for an id outside 0 to 255.
    for (int id : list)
        set.set(id);
    return set;
}

TEST(ReportDescriptor, RecordsTheInputReportIdsOfEachCollection)
{
    // One set per top-level collection, in descriptor order. Bit 0 stands for input reports
    // without ids, whereas a collection with no input report has an empty set.
    struct {
        const char* name;
        descriptor bytes;
        std::vector<std::bitset<256>> expected;
    } cases[] = {
        {"vendor frame", vendor_frame, {ids({4})}},
        {"boot mouse", boot_mouse, {ids({0})}},
        {"mouse and vendor", combined, {ids({1}), ids({4})}},
        {"two report ids", two_ids, {ids({1, 2})}},
        {"no input report", nested(1), {ids({})}},
    };
    for (const auto& c : cases) {
        // The sets are copied out and compared by themselves, because operator== for
        // capabilities_type ignores them.
        std::vector<std::bitset<256>> found;
        for (const auto& caps : parse(c.bytes))
            found.push_back(caps.input_report_ids);
        EXPECT_EQ(found, c.expected) << c.name;
    }
}

// A node serves every collection of its device: a touch report must not reach the frame.
TEST(ReportDescriptor, ACollectionCarriesOnlyItsOwnInputReports)
{
    const auto caps = parse(combined);
    // A wrong count must end the test here, since caps[1] is indexed below.
    ASSERT_EQ(caps.size(), 2u);
    // The first byte is the report id: 1 is the mouse's, 4 the vendor collection's.
    const std::uint8_t touch[14] = {1, 0x10}, frame[64] = {4, 0x10};
    EXPECT_TRUE(HID::carries_input_report(caps[0], touch, sizeof touch));
    EXPECT_FALSE(HID::carries_input_report(caps[1], touch, sizeof touch));
    EXPECT_TRUE(HID::carries_input_report(caps[1], frame, sizeof frame));
    EXPECT_FALSE(HID::carries_input_report(caps[0], frame, sizeof frame));
    // With length 0 there is no id byte to match, whatever the array holds.
    EXPECT_FALSE(HID::carries_input_report(caps[1], frame, 0));
    // Without ids, or without knowing them, every report is the collection's.
    EXPECT_TRUE(HID::carries_input_report(parse(boot_mouse)[0], touch, sizeof touch));
    EXPECT_TRUE(HID::carries_input_report(capabilities_type{}, touch, sizeof touch));
}

TEST(ReportDescriptor, MalformedDescriptorsGiveNoCapabilities)
{
    // Size and count are both 0xFFFFFFFF. Multiplied in 32 bits they would wrap to 1 and pass for
    // a one-bit report.
    const descriptor overflow = {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x77, 0xFF, 0xFF,
                                 0xFF, 0xFF, 0x97, 0xFF, 0xFF, 0xFF, 0xFF, 0x81, 0x02, 0xC0};
    descriptor pushes = {0x06, 0x00, 0xFF};
    for (int i = 0; i < 33; ++i)
        pushes.push_back(0xA4);
    // The whole list must be empty, even where a complete collection comes first: in "end without
    // collection" the stray 0xC0 follows an intact vendor frame. The cut at 15 bytes falls between
    // the two data bytes of item 0x26.
    struct {
        const char* name;
        descriptor bytes;
    } cases[] = {
        {"empty", {}},
        {"cut inside an item", descriptor(vendor_frame.begin(), vendor_frame.begin() + 15)},
        {"collection left open", descriptor(vendor_frame.begin(), vendor_frame.end() - 1)},
        {"end without collection", vendor_frame + descriptor{0xC0}},
        {"report id 0", {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x85, 0x00, 0xC0}},
        {"report id above 255", {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x86, 0x00, 0x01, 0xC0}},
        {"size times count overflows", overflow},
        {"report one byte too long", sized_report(0xFFFF)},
        {"pop without push", {0xB4}},
        {"global stack overflow", pushes},
        {"long item cut", {0xFE, 0x05, 0x10, 0x01, 0x02}},
        {"long item without size", {0xFE}},
        {"nesting too deep", nested(65)},
        {"no collection at all", {0x75, 0x08, 0x95, 0x40, 0x81, 0x02}},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(parse(c.bytes).empty()) << c.name;
}

TEST(ReportDescriptor, ACutDescriptorNeverYieldsTheCollectionItCut)
{
    // The mouse's collection fills the first 52 bytes of combined, so a longer prefix may still
    // yield it. The vendor collection is closed only by the very last byte and must not appear for
    // any cut.
    const std::vector<capabilities_type> mouse_only = {{0x01, 0x02, 4, 0, 0}};
    // Stops one byte short of the full size, where both collections would be due.
    for (std::size_t cut = 0; cut < combined.size(); ++cut) {
        // An exact-size copy, so that AddressSanitizer sees any read past the end.
        const descriptor prefix(combined.begin(), combined.begin() + cut);
        const auto caps = parse(prefix);
        EXPECT_TRUE(caps.empty() || caps == mouse_only) << "cut at " << cut;
    }
}

}  // namespace
