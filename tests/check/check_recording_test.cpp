/*
 * Records checks of simulated frames to files, then replays, parses or damages those files. A
 * recording is made by run with --record and read back in two ways: through --replay, which goes
 * the whole way to a report, and through parse_recording, which shows the stored fields or an
 * error with its byte offset. The damaged_recording tests share one intact recording made in SetUp
 * and change copies of it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "check/check.h"
#include "check/recording.h"
#include "sim/presets.h"
#include "tests/check/check_fixture.h"

namespace {

using namespace checktest;
using testing::HasSubstr;
using velmora::orvisto::check::parse_recording;
using velmora::orvisto::check::recording_error;
using velmora::orvisto::check::status_failed;
using velmora::orvisto::check::status_ng;

using byte_list = std::vector<std::uint8_t>;

byte_list bytes_of(const std::string& name)
{
    std::ifstream file(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The check without its timing, which the recording keeps to the microsecond only.
nlohmann::json untimed(nlohmann::json report)
{
    report.erase("seconds");
    report.erase("frames_per_second");
    return report;
}

TEST_F(check_test, a_replayed_recording_gives_the_same_check_for_every_frame_model)
{
    for (auto preset : sim::preset_frames()) {
        SCOPED_TRACE(preset.name);
        // A sender that flickers adds an intermittent result to the comparison. With a period of
        // 4, the 12 frames asked for below span three periods, enough for the check to report that
        // one sender.
        preset.description.flickering_senders = {9};
        preset.description.flicker_period = 4;
        source.get().add(preset.description);
        const auto recorded_file = file(preset.name + ".orvrec");
        // The frame count is meant to end the run; 20 seconds is only the upper limit. A fixed
        // count gives both reports the same frames to judge.
        const auto recorded = run({"--device", preset.description.path, "--frames", "12",
                                   "--seconds", "20", "--json", "--record", recorded_file});
        ASSERT_EQ(recorded.status, status_ng) << recorded.err;
        const auto replayed = run({"--replay", recorded_file, "--json"});
        ASSERT_EQ(replayed.status, status_ng) << replayed.err;

        const auto original = json_of(recorded), again = json_of(replayed);
        EXPECT_EQ(untimed(again), untimed(original));
        EXPECT_EQ(again.at("intermittent_senders").size(), 1u);
        // The replay's own pace is the machine's; its report keeps the recorded times.
        const double seconds = original.at("seconds"), rate = original.at("frames_per_second");
        // A duration is the difference of two times, each of which may be off by up to a
        // microsecond, hence 2e-6.
        EXPECT_NEAR(again.at("seconds").get<double>(), seconds, 2e-6)
            << "the recorded times, kept to the microsecond";
        // The rate is derived from the duration, so its error grows with the rate itself and the
        // tolerance is relative: 0.01 at 100 frames per second.
        EXPECT_NEAR(again.at("frames_per_second").get<double>(), rate, rate * 1e-4);
    }
}

TEST_F(check_test, a_recording_holds_the_description_levels_and_timed_frames)
{
    const auto d = sim::demo_frame();
    source.get().add(d);
    const auto recorded_file = file("demo.orvrec");
    // The demo frame has bad LEDs, so status_ng is the sign of a completed check here.
    ASSERT_EQ(run({"--frames", "5", "--record", recorded_file}).status, status_ng);
    const byte_list bytes = bytes_of(recorded_file);
    recording_error error;
    const auto recorded = parse_recording(bytes.data(), bytes.size(), error);
    ASSERT_TRUE(recorded) << error.what << " at " << error.offset;
    EXPECT_EQ(recorded->path, "sim:demo");
    EXPECT_EQ(recorded->vendor_id, 0x1209);
    EXPECT_EQ(recorded->model, "Virtual frame");
    EXPECT_EQ(recorded->info.x_count, d.x_count);
    EXPECT_EQ(recorded->info.protocol_level, d.protocol_level);
    EXPECT_EQ(recorded->areas.at(10), (byte_list{1, 4, 2, 7}));
    EXPECT_EQ(recorded->areas.at(4)[0], d.layout);
    // There is one level for each LED and each of 7 scan lines: (48 + 32) * 7 = 560 for this
    // frame.
    EXPECT_EQ(recorded->reference_levels.size(), (d.x_count + d.y_count) * 7u);
    ASSERT_EQ(recorded->frames.size(), 5u);
    for (std::size_t i = 1; i < 5; ++i)
        EXPECT_GE(recorded->frames[i].microseconds, recorded->frames[i - 1].microseconds);
    // In microseconds since 1970 this bound lies in September 2020. A clock that counts from the
    // start of the machine or of the recording would stay far below it.
    EXPECT_GT(recorded->started_at, 1'600'000'000'000'000) << "microseconds of the system clock";
}

TEST_F(check_test, a_recording_is_only_left_by_a_check_that_got_its_result)
{
    auto frame = source.get().add(sim::healthy_frame());
    // The folder in this path does not exist, so the recording cannot be created, and the check
    // has to fail even though the frame is healthy.
    EXPECT_EQ(run({"--record", file("no/folder/x.orvrec"), "--frames", "3"}).status, status_failed);
    write_file("lost.orvrec", "an earlier recording");
    frame->fault().unplug_after_reports = 150;
    const auto lost = run({"--record", file("lost.orvrec"), "--seconds", "30"});
    EXPECT_EQ(lost.status, status_failed);
    const byte_list left = bytes_of(file("lost.orvrec"));
    EXPECT_EQ(std::string(left.begin(), left.end()), "an earlier recording")
        << "a failed check leaves an earlier file as it was";
    // The unfinished recording must not stay behind under its .part name either.
    EXPECT_FALSE(std::filesystem::exists(file("lost.orvrec.part")));
}

// Starts each test with the bytes of a valid recording of three frames, in good. Tests copy good
// before changing it, since the offsets they expect are worked out from the intact bytes.
class damaged_recording : public check_test {
protected:
    void SetUp() override
    {
        source.get().add(sim::demo_frame());
        ASSERT_EQ(run({"--frames", "3", "--record", file("good.orvrec")}).status, status_ng);
        good = bytes_of(file("good.orvrec"));
        ASSERT_GT(good.size(), 1000u);
    }

    // Expects the parser to refuse the bytes and returns its error. If they were accepted, the
    // test is marked as failed and the error comes back as the parser left it.
    recording_error error_of(const byte_list& bytes)
    {
        recording_error error;
        EXPECT_FALSE(parse_recording(bytes.data(), bytes.size(), error));
        return error;
    }

    byte_list good;
};

TEST_F(damaged_recording, cut_anywhere_it_is_refused_at_or_before_the_cut)
{
    // Runs from the empty file to one byte short of the whole. An offset beyond the cut would
    // point at a byte that the file does not have.
    for (std::size_t length = 0; length < good.size(); ++length) {
        const byte_list cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(length));
        const auto error = error_of(cut);
        EXPECT_LE(error.offset, length) << "cut at " << length;
        EXPECT_FALSE(error.what.empty());
    }
}

std::uint32_t u32_at(const byte_list& bytes, std::size_t at)
{
    // Little-endian: the bytes 2C 01 00 00 give 0x2C + 0x100 = 300. The bytes are promoted to int
    // before shifting, and only the last one can reach the sign bit, so it is cast first.
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
           static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

TEST_F(damaged_recording, damage_is_named_with_its_byte_offset)
{
    // The controller record follows the 12-byte header; its payload length is at 13.
    const std::size_t info_record = 12 + 5 + u32_at(good, 13);
    // A record is a type byte, a four-byte payload length and the payload. The 5 skips the head of
    // the info record and the 40 its payload, which leads to the record after it.
    const std::size_t first_area = info_record + 5 + 40;
    // The end record takes the last 9 bytes: 5 of head and a 4-byte count of the scan frames.
    const std::size_t end_record = good.size() - 9;
    struct damage {
        const char* name;
        std::size_t at;
        std::uint8_t value;
        std::size_t offset;
        const char* what;
    };
    // The offset reported is not always the byte that was changed. A wrong x count is reported at
    // the start of the info payload, 15 bytes before the changed one. A length of 200 in the end
    // record, where 4 bytes follow, is reported at the start of that record.
    for (const damage& d : {
             damage{"magic", 0, 'X', 0, "not a recording"},
             damage{"version", 8, 2, 8, "recording version 2"},
             damage{"record type", info_record, 9, info_record, "unknown record type 9"},
             damage{"order", info_record, 4, info_record, "cannot follow the controller record"},
             damage{"x count", info_record + 5 + 12 + 3, 0x7F, info_record + 5,
                    "no frame that can be scanned"},
             damage{"area number", first_area + 5, 7, first_area + 5, "unknown data area 7"},
             damage{"frame count", end_record + 5, 9, end_record + 5, "counts 9 scan frames"},
             damage{"record length", end_record + 1, 200, end_record, "cut short"},
         }) {
        SCOPED_TRACE(d.name);
        // A fresh copy for each case keeps one damage from hiding the next.
        byte_list bytes = good;
        bytes[d.at] = d.value;
        const auto error = error_of(bytes);
        EXPECT_EQ(error.offset, d.offset);
        EXPECT_THAT(error.what, HasSubstr(d.what));
    }
    byte_list longer = good;
    longer.push_back(0);
    // The file is intact up to its old end, so the first wrong byte is the added one, at offset
    // good.size().
    EXPECT_EQ(error_of(longer).offset, good.size());
    EXPECT_THAT(error_of(longer).what, HasSubstr("after the end record"));
}

TEST_F(damaged_recording, the_check_refuses_a_damaged_recording_with_status_2)
{
    // Twenty bytes are more than the 9 of the end record, so the cut also reaches into the data
    // before it.
    byte_list cut(good.begin(), good.end() - 20);
    write_file("cut.orvrec", std::string(cut.begin(), cut.end()));
    const auto result = run({"--replay", file("cut.orvrec"), "--json"});
    EXPECT_EQ(result.status, status_failed);
    EXPECT_THAT(result.err, ContainsStdRegex("recording .*cut.orvrec: .* at byte offset [0-9]+"));
    EXPECT_TRUE(json_of(result).at("verdict").is_null());
    // A recording that cannot be read at all ends with the same status as a damaged one.
    EXPECT_EQ(run({"--replay", file("missing.orvrec")}).status, status_failed);
}

}  // namespace
