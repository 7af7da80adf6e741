// What the station writes from a device's or a technician's text: recording names that stay
// within file system limits, and a printed line that a terminal shows without acting on it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>

#include "check/text_bytes.h"
#include "station/check_id.h"
#include "station/frame_check.h"
#include "station/station_line.h"

namespace {

using namespace velmora::orvisto::station;

std::string percent_decoded(const std::string& part)
{
    std::string text;
    for (std::size_t i = 0; i < part.size(); ++i)
        if (part[i] == '%' && i + 2 < part.size()) {
            text += static_cast<char>(std::stoi(part.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            text += part[i];
        }
    return text;
}

bool whole_characters(const std::string& text)
{
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = velmora::orvisto::check::character_length(text, i);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

// A long barcode, in any script, is cut between characters so that the whole name stays
// within 200 bytes; the check's id, which tells the name apart, is never cut.
TEST(recording_name, a_long_or_non_ascii_barcode_is_cut_between_characters)
{
    const std::string id = "019b1b0a-f7fa-7c3e-9a4b-0123456789ab";
    std::string emoji_and_letters;
    for (int i = 0; i < 40; ++i)
        emoji_and_letters +=
            "\xF0\x9F\x94\xA7"
            "a";
    const std::string barcodes[] = {std::string(300, 'A'),
                                    [] {
                                        std::string e;
                                        for (int i = 0; i < 150; ++i)
                                            e += "\xC3\xA9";  // é
                                        return e;
                                    }(),
                                    emoji_and_letters, "short"};
    for (const std::string& barcode : barcodes) {
        check_record record;
        record.time = std::chrono::system_clock::now();
        record.id = id;
        record.identity.barcode = barcode;
        const std::string name = recording_name(record);
        EXPECT_LE(name.size(), 200u) << name;
        const std::string end = "-" + id + ".orvrec";
        ASSERT_EQ(name.substr(name.size() - end.size()), end);
        const std::string part = name.substr(20, name.size() - 20 - end.size());
        const std::string kept = percent_decoded(part);
        EXPECT_FALSE(kept.empty());
        EXPECT_EQ(barcode.compare(0, kept.size(), kept), 0) << name;
        EXPECT_TRUE(whole_characters(kept)) << name;
        if (barcode == "short")
            EXPECT_EQ(kept, barcode);
        else
            EXPECT_GT(name.size(), 190u) << "cut far shorter than needed: " << name;
    }
}

// Two frames of one serial whose checks began in the same millisecond (found in one look)
// keep a recording each.
TEST(recording_name, differs_for_checks_of_one_serial_begun_together)
{
    check_record first, second;
    first.time = second.time = std::chrono::system_clock::now();
    first.id = new_check_id(first.time);
    second.id = new_check_id(second.time);
    first.identity.serial = second.identity.serial = "F55-SAME";
    EXPECT_NE(recording_name(first), recording_name(second));
}

// A serial, barcode or model string with control characters, escape sequences (ESC and the
// C1 CSI), bytes of no character and a backslash: shown, not obeyed.
TEST(station_line, shows_device_strings_with_control_characters_escaped)
{
    struct {
        std::string serial, barcode, model, shown;
    } const cases[] = {
        {"F55\x1b[2J\x1b]0;x\x07", "", "Frame",
         "serial F55\\x1b[2J\\x1b]0;x\\x07  1209:0001 Frame"},
        {"",
         "BC\xC2\x9B"
         "31m\r\n",
         "", "barcode BC\\xc2\\x9b31m\\x0d\\x0a  1209:0001"},
        {"S\\x41\xFF\x7F", "", "Fr\xC3\xA9me\t55",
         "serial S\\\\x41\\xff\\x7f  1209:0001 Fr\xC3\xA9me\\x0955"},
    };
    for (const auto& c : cases) {
        checked_frame checked;
        checked.record.identity = {c.serial, c.barcode, 0x1209, 0x0001, c.model, {}, {}};
        checked.record.outcome = verdict::ok;
        const std::string line = station_line(checked);
        EXPECT_THAT(line, testing::HasSubstr("  " + c.shown + "  OK")) << line;
        for (const char byte : line)
            EXPECT_FALSE(static_cast<unsigned char>(byte) < 0x20 || byte == 0x7F) << line;
    }
}

}  // namespace
