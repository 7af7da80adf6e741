/*
 * Runs the check's command line in-process against simulated devices and judges its exit status,
 * report and error text. A test fills source first, at times setting a fault on the frame, and
 * then calls run, which sees the devices that source holds at that moment. The status separates a
 * frame that passes (status_ok), a frame with bad LEDs (status_ng) and a check that reached no
 * verdict (status_failed). In the last case the reason goes to the error stream, and plain output
 * stays empty while JSON still gets a report with a null verdict.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>

#include "check/check.h"
#include "check/device_lock.h"
#include "sim/answers.h"
#include "sim/presets.h"
#include "tests/check/check_fixture.h"

namespace {

using namespace checktest;
using testing::HasSubstr;
using velmora::orvisto::check::status_failed;
using velmora::orvisto::check::status_ng;
using velmora::orvisto::check::status_ok;

// No frame is added to source here, so a check that looked for a controller before answering these
// options would fail.
TEST_F(check_test, help_and_version_need_no_controller)
{
    const auto help = run({"--help"});
    EXPECT_EQ(help.status, status_ok);
    EXPECT_THAT(help.out, HasSubstr("Usage: orvisto-check"));
    EXPECT_THAT(help.out, HasSubstr("--device PATH"));
    const auto version = run({"--version"});
    EXPECT_EQ(version.status, status_ok);
    EXPECT_THAT(version.out, ContainsStdRegex("^orvisto-check [0-9]+\\.[0-9]+.*\n$"));
}

TEST_F(check_test, a_command_line_it_does_not_understand_is_a_usage_error)
{
    // With a healthy frame present, a check that let one of these arguments pass would find a
    // controller and not end in a usage error.
    source.get().add(sim::healthy_frame());
    // The cases cover an unknown option, a stray word, a missing value, numbers that are zero,
    // negative, not finite or followed by other text, an empty value, a value given to a flag, and
    // two sources of frames that exclude each other.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--bogus"},
             {"extra"},
             {"--seconds"},
             {"--seconds", "0"},
             {"--seconds", "-1"},
             {"--seconds", "2s"},
             {"--seconds", "nan"},
             {"--frames", "0"},
             {"--frames", "12x"},
             {"--device="},
             {"--json=1"},
             {"--replay", "x", "--device", "y"},
         }) {
        const auto result = run(args);
        SCOPED_TRACE(args.front());
        EXPECT_EQ(result.status, status_failed);
        // A check that fails for want of a controller returns the same status, so the hint at
        // --help is what proves that the command line was refused.
        EXPECT_THAT(result.err, HasSubstr("Try 'orvisto-check --help'"));
        EXPECT_EQ(result.out, "");
    }
}

TEST_F(check_test, a_healthy_frame_is_ok_and_a_damaged_one_ng)
{
    source.get().add(sim::healthy_frame());
    const auto demo = sim::demo_frame();
    source.get().add(demo);

    // Two frames are present and no --device is given: the report has to be about sim:healthy, the
    // one added first.
    const auto healthy = run({"--seconds", "0.3"});
    EXPECT_EQ(healthy.status, status_ok) << healthy.err;
    EXPECT_THAT(healthy.out, HasSubstr("Controller      sim:healthy  1209:0001  Virtual frame"));
    EXPECT_THAT(healthy.out, HasSubstr("Bad senders     X: none\n                Y: none\n"));
    EXPECT_THAT(healthy.out, HasSubstr("Intermittent    none\n"));
    EXPECT_THAT(healthy.out, HasSubstr("Verdict         OK\n"));
    EXPECT_EQ(healthy.err, "");

    const auto damaged = run({"--device", "sim:demo", "--seconds", "0.3"});
    EXPECT_EQ(damaged.status, status_ng) << damaged.err;
    EXPECT_THAT(damaged.out, HasSubstr("Controller      sim:demo"));
    // LEDs are numbered from 1 on each axis separately, so X 19 and Y 6 are positions on their own
    // edges and not indices into one common list.
    EXPECT_THAT(damaged.out, HasSubstr("Bad senders     X: 19\n                Y: 6\n"));
    EXPECT_THAT(damaged.out, HasSubstr("Bad receivers   X: 40\n                Y: 21\n"));
    EXPECT_THAT(damaged.out, HasSubstr("Verdict         NG\n"));
}

TEST_F(check_test, describes_the_controller)
{
    source.get().add(sim::demo_frame());
    const auto result = run({"--seconds", "0.2"});
    EXPECT_THAT(result.out, HasSubstr("Protocol        level 60, firmware 1.4.2.7, geometry "
                                      "version 2.3.0.0\n"));
    EXPECT_THAT(result.out, HasSubstr("Geometry        X 48 LEDs, Y 32 LEDs, diagonal 32 inch, "
                                      "orientation 1\n"));
    EXPECT_THAT(result.out, HasSubstr("Fans            X 7 lines, steps -1 1 -1 1 -1 1; Y 7 "
                                      "lines, steps -2 2 -2 2 -2 2\n"));
    EXPECT_THAT(result.out, HasSubstr("Shield          Y 1 at start, 1 at end; X 2 at start, 2 at "
                                      "end (not judged)\n"));
    // The frame count and the rate depend on how fast the machine runs, so only their form is
    // compared.
    EXPECT_THAT(result.out, ContainsStdRegex("Frames          [0-9]+ in [0-9.]+ s, [0-9.]+ "
                                             "per second\n"));
}

// One way to end without a controller: the label for the trace, the arguments without --json, and
// a part of the message expected in both output forms.
struct failure_case {
    const char* name;
    std::vector<std::string> args;
    const char* error;
};

TEST_F(check_test, without_a_controller_to_check_it_fails_with_status_2)
{
    write_file("empty.txt", "# nothing listed\n");
    write_file("other.txt", "0x1234 0x5678 Another frame\n");
    write_file("typo.txt", "# listed\n0x1209 0x0001 Frame\n0x12g9 0x0001 Typo\n\n1209\n");
    // This device has the vendor and product id of the listed frame but usage page 0x0001, not the
    // vendor page 0xFF00, so matching ids alone must not make it a controller.
    source.get().add_other(0x1209, 0x0001, 0x0001, "sim:keyboard");
    for (const failure_case& c : {
             failure_case{
                 "no table", {"--table", file("missing.txt")}, "cannot read the controller table"},
             failure_case{"empty table", {"--table", file("empty.txt")}, "lists no controller"},
             failure_case{"unreadable lines",
                          {"--table", file("typo.txt")},
                          "has lines that name no controller: 3, 5 (each is <vendor id>"},
             failure_case{
                 "unlisted ids", {"--table", file("other.txt")}, "no supported controller found"},
             failure_case{"no frame", {}, "no supported controller found"},
             failure_case{"wrong usage page",
                          {"--device", "sim:keyboard"},
                          "no supported controller at sim:keyboard"},
         }) {
        SCOPED_TRACE(c.name);
        // Each case runs twice, since the error text is due in both forms, while standard output
        // is empty in one and a JSON object in the other.
        for (const bool json : {false, true}) {
            auto args = c.args;
            if (json)
                args.push_back("--json");
            const auto result = run(args);
            EXPECT_EQ(result.status, status_failed);
            EXPECT_THAT(result.err, HasSubstr(c.error));
            if (json) {
                const auto report = json_of(result);
                // Text that does not parse gives a discarded value, which is no object; the test
                // stops here with the output shown instead of failing inside at().
                ASSERT_TRUE(report.is_object()) << result.out;
                EXPECT_THAT(report.at("error").get<std::string>(), HasSubstr(c.error));
                EXPECT_TRUE(report.at("verdict").is_null());
            } else {
                EXPECT_EQ(result.out, "");
            }
        }
    }
}

TEST_F(check_test, a_controller_lost_mid_run_fails_the_check)
{
    auto frame = source.get().add(sim::healthy_frame());
    // The frame leaves after 150 reports, long before the 30 seconds are over. The pattern asks
    // for a frame count that does not start with 0, so the loss has to fall after scanning began.
    frame->fault().unplug_after_reports = 150;
    const auto result = run({"--seconds", "30"});
    EXPECT_EQ(result.status, status_failed);
    EXPECT_THAT(result.err, ContainsStdRegex("the controller was lost after [1-9][0-9]* "
                                             "scan frames \\(sim:healthy\\)"));
    EXPECT_EQ(result.out, "");
}

TEST_F(check_test, a_controller_that_stops_streaming_fails_the_check)
{
    const auto d = sim::healthy_frame();
    auto answers = sim::model_answers(d);
    // Five entries and no repeat make the source send five scan frames and then fall silent while
    // it stays connected. This is a different failure from a lost controller and has its own
    // message.
    answers.scans.order.assign(5, 0);
    answers.scans.repeat = false;
    source.get().add(d, answers);
    const auto result = run({"--seconds", "0.3", "--json"});
    EXPECT_EQ(result.status, status_failed);
    EXPECT_THAT(result.err, HasSubstr("the controller stopped after 5 scan frames"));
    EXPECT_TRUE(json_of(result).at("verdict").is_null());
}

TEST_F(check_test, a_controller_that_sends_no_reference_levels_fails_the_check)
{
    auto frame = source.get().add(sim::healthy_frame());
    // This unplug is tied to a command and not to a number of reports, so the controller goes
    // before its reference levels have come.
    frame->fault().unplug_at_command = 68;
    const auto result = run({});
    EXPECT_EQ(result.status, status_failed);
    EXPECT_THAT(result.err, HasSubstr("sent no reference levels"));
}

TEST_F(check_test, a_frame_that_another_check_holds_is_in_use)
{
    source.get().add(sim::healthy_frame());
    {
        bool in_use = false;
        std::string error;
        // The lock is taken by the path that run is given below, and held lasts to the end of this
        // inner block. The run after the block only succeeds because leaving it released the lock.
        const auto held = velmora::orvisto::check::device_lock::take("sim:healthy", in_use, error);
        ASSERT_TRUE(held) << error;
        const auto result = run({"--device", "sim:healthy"});
        EXPECT_EQ(result.status, status_failed);
        EXPECT_THAT(result.err, HasSubstr("sim:healthy is in use by another check"));
    }
    EXPECT_EQ(run({"--device", "sim:healthy", "--seconds", "0.2"}).status, status_ok)
        << "the claim ends with its holder";
}

TEST(check_lock, names_a_lock_file_for_every_path_apart)
{
    using velmora::orvisto::check::lock_file_name;
    EXPECT_EQ(lock_file_name("/dev/hidraw3"), "orvisto-check-%2Fdev%2Fhidraw3.lock");
    EXPECT_EQ(lock_file_name("sim:a b"), "orvisto-check-sim%3Aa%20b.lock");
    // If the percent sign were left as it is, both paths would give "a%2Fb" and two devices would
    // share a lock. It therefore has to be escaped as well.
    EXPECT_NE(lock_file_name("a/b"), lock_file_name("a%2Fb"));
    // Dots stay, but the slash is escaped, so the path cannot lead out of the lock folder.
    EXPECT_EQ(lock_file_name("../x"), "orvisto-check-..%2Fx.lock");
}

// Of five devices three are listed. The two on usage page 0x0001 are left out whether or not they
// can be opened, though their ids are in the table. A device on the vendor page appears even when
// it is unlisted or cannot be opened.
TEST_F(check_test, lists_the_vendor_page_devices_and_whether_the_table_has_them)
{
    source.get().add(sim::demo_frame());
    source.get().add_other(0x04d8, 0x0c02, 0xFF00, "sim:other");
    source.get().add_other(0x1209, 0x0001, 0x0001, "sim:keyboard");
    source.get().add_unopenable({"sim:held", EACCES, 0x1209, 0x0001, 0xFF00});
    source.get().add_unopenable({"sim:held-keyboard", EACCES, 0x1209, 0x0001, 0x0001});
#ifdef _WIN32
    // The reason for EACCES differs by platform, as the advice about udev only makes sense where
    // udev exists.
    const std::string denied = "access denied";
#else
    const std::string denied = "permission denied (install the udev rule or join its group)";
#endif
    const auto text = run({"--list"});
    EXPECT_EQ(text.status, status_ok);
    EXPECT_EQ(text.out,
              "sim:demo  1209:0001  listed as Virtual frame  \"demo frame 32 inch\"\n"
              "sim:other  04d8:0c02  not in the controller table  \"other device\"\n"
              "sim:held  1209:0001  listed as Virtual frame  cannot be opened: " +
                  denied + "\n");

    const auto json = json_of(run({"--list", "--json"}));
    // The size is asserted before the entries are indexed below. Their order is that of the text
    // list: demo, other, held.
    ASSERT_EQ(json.at("devices").size(), 3u);
    EXPECT_TRUE(json["devices"][0]["cannot_open"].is_null());
    EXPECT_EQ(json["devices"][2]["path"], "sim:held");
    EXPECT_EQ(json["devices"][2]["listed"], true);
    EXPECT_EQ(json["devices"][2]["cannot_open"], denied);
    EXPECT_EQ(json["devices"][0]["vendor_id"], "1209");
    EXPECT_EQ(json["devices"][0]["product_id"], "0001");
    EXPECT_EQ(json["devices"][0]["listed"], true);
    EXPECT_EQ(json["devices"][1]["path"], "sim:other");
    EXPECT_EQ(json["devices"][1]["listed"], false);
    EXPECT_TRUE(json["devices"][1]["model"].is_null());
}

}  // namespace
