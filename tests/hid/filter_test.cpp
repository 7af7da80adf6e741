/*
 * Checks the id and usage page filters and the And and Or sets that combine them, by matching them
 * against fake devices. Sets own the filters added to them, so the tests allocate filters with new
 * and never delete them. To see which members a set asked, recording filters write their names to
 * a log shared by the whole set.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_device.h"
#include "hid/filter.h"

namespace {

const fake_device frame("frame", 0x1209, 0x0001, 0xFF00);

// Answers a fixed result and notes in `log` that it was asked.
class recording_filter : public HID::filter_type {
public:
    recording_filter(bool result, std::string name, std::vector<std::string>& log)
        : result(result),
          name(std::move(name)),
          log(log)
    {
    }
    bool match(const HID::device_type&) const override
    {
        log.push_back(name);
        return result;
    }

private:
    bool result;
    std::string name;
    // Held by reference, so that match, though const, can append to the caller's log. The log has
    // to outlive the filter.
    std::vector<std::string>& log;
};

TEST(Filters, EmptyAndPassesEverythingEmptyOrPassesNothing)
{
    EXPECT_TRUE(HID::filter::And().match(frame));
    EXPECT_FALSE(HID::filter::Or().match(frame));
}

TEST(Filters, IdsAndUsagePageCompareWidenedDeviceValues)
{
    // The values above 16 bits have low halves equal to the device's: 0x11209 cut to 16 bits would
    // be 0x1209 and match. They must fail, so the comparison has to be made in the wider type.
    struct {
        HID::filter_type* filter;
        bool expected;
    } cases[] = {
        {new HID::filter::vendorID(0x1209), true},    {new HID::filter::vendorID(0x1208), false},
        {new HID::filter::vendorID(0x11209), false},  {new HID::filter::productID(0x0001), true},
        {new HID::filter::productID(0x10001), false}, {new HID::filter::usagePage(0xFF00), true},
        {new HID::filter::usagePage(0x1FF00), false}, {new HID::filter::usagePage(0x000D), false},
    };
    for (auto& c : cases) {
        HID::filter::And owner;  // owns and frees the case's filter
        owner.add(c.filter);
        EXPECT_EQ(c.filter->match(frame), c.expected);
    }
}

TEST(Filters, CompositesAskInInsertionOrderAndStopAtTheDecidingOne)
{
    // In the first case member 1 is false and decides the And, so member 2 is not asked. In the
    // third, member 1 is true and decides the Or. Without a deciding member the last one is asked
    // too.
    struct {
        bool is_and;
        std::vector<bool> results;
        bool expected;
        std::vector<std::string> asked;
    } cases[] = {
        {true, {true, false, true}, false, {"0", "1"}},
        {true, {true, true}, true, {"0", "1"}},
        {false, {false, true, false}, true, {"0", "1"}},
        {false, {false, false}, false, {"0", "1"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> log;
        HID::filter::And all;
        HID::filter::Or any;
        // The cast gives both branches a common type; And and Or by themselves have none.
        HID::filter_set& set = c.is_and ? static_cast<HID::filter_set&>(all) : any;
        for (std::size_t i = 0; i < c.results.size(); ++i)
            set.add(new recording_filter(c.results[i], std::to_string(i), log));
        EXPECT_EQ(set.match(frame), c.expected);
        EXPECT_EQ(log, c.asked);
    }
}

TEST(Filters, TheChannelFilterKeepsOnlyTheVendorPage)
{
    HID::filter::And channel;
    channel.add(new HID::filter::usagePage(0xFF00));
    EXPECT_TRUE(channel.match(frame));
    EXPECT_FALSE(channel.match(fake_device("mouse", 0x1209, 0x0001, 0x0001)));
}

}  // namespace
