/*
 * Runs command lines through `ParseDemoOptions` and checks the command that comes back: its kind,
 * the frame and window options, or the error text. Every case goes through `Parse`, which supplies
 * the program name. Expected frames come from the simulator's presets, so the LED numbers in the
 * cases depend on the size of the preset in use.
 */
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/demo/demo_options.h"
#include "sim/presets.h"

namespace velmora::orvisto {
namespace {

DemoCommand Parse(std::vector<const char*> args)
{
    // The parser gets the program name at index 0, as in `main`. Unlike there, no null pointer
    // follows the last argument, so the count alone marks the end.
    args.insert(args.begin(), "orvisto-demo");
    return ParseDemoOptions(static_cast<int>(args.size()), args.data());
}

TEST(DemoOptions, WithoutOptionsRunsTheDemoFrameAlwaysPlugged)
{
    const DemoCommand command = Parse({});
    ASSERT_EQ(command.kind, DemoCommand::Run);
    EXPECT_EQ(command.options.frame.path, sim::demo_frame().path);
    EXPECT_EQ(command.options.frame.dead_senders, sim::demo_frame().dead_senders);
    EXPECT_FALSE(command.options.unplugEvery);
}

TEST(DemoOptions, OptionsChangeTheFrameAndThePlugging)
{
    // The order is part of the test. `--dead-receivers` comes before `--preset` and must survive
    // it, and the second `--dead-senders` replaces the first one's "none". `y4` repeats `Y4` in
    // lower case and adds nothing to the set.
    const DemoCommand command =
        Parse({"--dead-receivers=Y4,Y2,y4", "--preset", "large", "--dead-senders", "none", "--fps",
               "12.5", "--unplug-every=0.5", "--dead-senders", "X200"});
    ASSERT_EQ(command.kind, DemoCommand::Run) << command.error;
    const sim::frame_description& frame = command.options.frame;
    EXPECT_EQ(frame.path, sim::large_frame().path);
    // X follows Y in the indices: with 120 LEDs on the large frame's Y axis, X200 is 120 + 200 - 1
    // = 319.
    EXPECT_EQ(frame.dead_senders, (std::set<std::uint32_t>{319}));
    EXPECT_EQ(frame.dead_receivers, (std::set<std::uint32_t>{1, 3}));
    EXPECT_EQ(frame.frames_per_second, 12.5);
    ASSERT_TRUE(command.options.unplugEvery);
    EXPECT_EQ(command.options.unplugEvery->count(), 0.5);
}

// The screens' numbers: 1-based within an axis; the frame's indices run through Y, then X.
TEST(DemoOptions, DeadLedsAreNamedAsTheScreensNumberThem)
{
    // A Y number loses 1, an X number loses 1 and gains the 32 of Y: X19 is 32 + 18 = 50, Y6 is 5,
    // and X48 is 79, the last of 80. A LED named twice appears once in the set.
    const std::vector<std::pair<const char*, std::set<std::uint32_t>>> cases{
        {"X19,Y6", {50, 5}},  // the demo frame: Y 32 LEDs, X 48
        {"y1,x1", {0, 32}},
        {"Y32,X48", {31, 79}},
        {"X1,X1", {32}},
    };
    for (const auto& [list, indices] : cases) {
        const DemoCommand command = Parse({"--dead-senders", list, "--dead-receivers", list});
        ASSERT_EQ(command.kind, DemoCommand::Run) << list << ": " << command.error;
        EXPECT_EQ(command.options.frame.dead_senders, indices) << list;
        EXPECT_EQ(command.options.frame.dead_receivers, indices) << list;
    }
}

TEST(DemoOptions, TheToolkitsOwnOptionsArePassedOnInTheirOrder)
{
#ifdef _WIN32
    const std::vector<std::string> toolkit{"--verbose"};
#else
    // Covers toolkit values joined by `=` and values in an argument of their own. `:7` and `Probe`
    // must stay behind their options, since a stray word such as `extra` is a usage error.
    const std::vector<std::string> toolkit{"--display",    ":7",      "--verbose",
                                           "--name=probe", "--class", "Probe"};
#endif
    std::vector<const char*> args{"--preset", "large"};
    // The pointers stay valid because `toolkit` outlives `args` and is not changed after this.
    for (const std::string& arg : toolkit)
        args.push_back(arg.c_str());
    args.push_back("--fps=5");
    const DemoCommand command = Parse(args);
    ASSERT_EQ(command.kind, DemoCommand::Run) << command.error;
    EXPECT_EQ(command.options.frame.path, sim::large_frame().path);
    EXPECT_EQ(command.options.frame.frames_per_second, 5);
    // Comparing the whole list also shows that `--preset`, `--fps` and their values were not
    // passed on.
    EXPECT_EQ(command.options.window.toolkit, toolkit);
}

// The display options are the program's own, in either spelling, among the toolkit's.
TEST(DemoOptions, TheDisplayOptionsChooseTheWindowsDisplay)
{
    // An empty `monitor` means none was asked for, which differs from display 0, so the row with
    // `--monitor=0` expects a value.
    const struct {
        std::vector<const char*> args;
        std::optional<unsigned> monitor;
        bool list;
    } cases[] = {
        {{}, std::nullopt, false},
        {{"--monitor", "1"}, 1u, false},
        {{"--monitor=0", "--verbose"}, 0u, false},
        {{"--verbose", "--monitor", "12"}, 12u, false},
        {{"--list-monitors"}, std::nullopt, true},
    };
    for (const auto& c : cases) {
        const DemoCommand command = Parse(c.args);
        ASSERT_EQ(command.kind, DemoCommand::Run) << command.error;
        EXPECT_EQ(command.options.window.display.monitor, c.monitor);
        EXPECT_EQ(command.options.window.display.list, c.list);
        // Fails if a display option or its value ends up among the toolkit's arguments. Rows
        // without `--verbose` should leave this list empty.
        for (const std::string& arg : command.options.window.toolkit)
            EXPECT_EQ(arg, "--verbose");
    }
    EXPECT_NE(DemoUsage().find("--list-monitors"), std::string::npos);
}

TEST(DemoOptions, HelpWinsOverEverythingElse)
{
    // `--bogus` alone is a usage error, as the table in the next test has it; here it must not
    // hide the request for help.
    EXPECT_EQ(Parse({"--fps", "1", "--help", "--bogus"}).kind, DemoCommand::Help);
    EXPECT_EQ(Parse({"-h"}).kind, DemoCommand::Help);
    EXPECT_NE(DemoUsage().find("--unplug-every"), std::string::npos);
}

TEST(DemoOptions, BadValuesAreUsageErrors)
{
    // Each row breaks one rule. Without `--preset` the demo frame's limits apply, so X48 would
    // pass and X49 fails. Y4294967297 is 2^32 + 1, which would wrap to Y1 if it were cut to 32
    // bits, and 99999999999 is too large for 32 bits as well. `inf` is text that the standard
    // library's number parsing accepts, so it has to be refused separately.
    const std::vector<std::vector<const char*>> cases{
        {"--preset", "nope"},
        {"--preset"},
        {"--fps", "-1"},
        {"--fps", "fast"},
        {"--fps", "inf"},
        {"--fps="},
        {"--unplug-every", "0"},
        {"--unplug-every", "2s"},
        {"--dead-senders", "X1,,Y2"},
        {"--dead-senders", "X1,"},
        {"--dead-senders", ""},
        {"--dead-senders", "19"},  // an axis is needed
        {"--dead-senders", "Z1"},
        {"--dead-senders", "X"},
        {"--dead-senders", "X0"},
        {"--dead-senders", "X-1"},
        {"--dead-senders", "X 19"},
        {"--dead-senders", "X49"},  // the demo frame has 48 LEDs on X, 32 on Y
        {"--dead-receivers", "Y33"},
        {"--dead-receivers", "Y4294967297"},
        {"--bogus"},
        {"extra"},
        {"--verbose=1"},
        {"--name"},  // a toolkit option without its value
        {"--sync"},  // GTK 2's, not GTK 3's
        {"--monitor"},
        {"--monitor", "-1"},
        {"--monitor=second"},
        {"--monitor", "99999999999"},
        {"--list-monitors=1"},
    };
    for (const auto& args : cases) {
        const DemoCommand command = Parse(args);
        EXPECT_EQ(command.kind, DemoCommand::UsageError) << args.front();
        EXPECT_FALSE(command.error.empty()) << args.front();
    }
}

}  // namespace
}  // namespace velmora::orvisto
