/*
 * Checks what the station makes of a command line and of the names derived from it: options,
 * results targets, console events, folders and recording names. Most tests walk a table of inputs
 * and expected results with EXPECT checks, so one failing row does not hide the rows after it. The
 * tests that touch the disk work under the temporary directory, in a folder named with the process
 * id, and remove it at the end. They also change state that the whole process shares, the working
 * directory or the environment, so they must not run beside other tests on threads of one process.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "station/command.h"
#include "station/console_event.h"
#include "station/frame_check.h"
#include "station/options.h"
#include "station/results/server_link.h"
#include "station/results_location.h"

namespace {

using namespace velmora::orvisto::station;

// wants_station only decides whether a command line belongs to the station or its history. One
// such option anywhere in the list is enough, as with --station after --frames 50, while an empty
// list or the plain check's own options leave it false.
TEST(station_options, only_the_station_and_history_options_leave_the_one_check)
{
    EXPECT_FALSE(wants_station({}));
    EXPECT_FALSE(wants_station({"--json", "--frames", "50", "--report", "a.svg"}));
    EXPECT_TRUE(wants_station({"--frames", "50", "--station"}));
    // The name counts even with its value attached by an equals sign, so the match cannot be on
    // the whole argument.
    EXPECT_TRUE(wants_station({"--results=x.sqlite"}));
    EXPECT_TRUE(wants_station({"--ask-serial"}));
}

TEST(station_options, reads_the_station_and_the_history)
{
    // Mixes the two ways of giving a value, as the next argument (--seconds 1.5) and after an
    // equals sign (--frames=50), since both must fill the same fields.
    const auto station =
        parse_options({"--station", "--results", "line.sqlite", "--station-name=A2", "--ask-serial",
                       "--seconds", "1.5", "--frames=50", "--table", "t.txt"});
    // An ASSERT, so that a refused command line stops here with its message instead of a row of
    // failures on the values below.
    ASSERT_EQ(station.error, "");
    EXPECT_EQ(station.values.what, options::action::station);
    EXPECT_EQ(station.values.results, "line.sqlite");
    EXPECT_EQ(station.values.station_name, "A2");
    EXPECT_TRUE(station.values.ask_serial);
    EXPECT_DOUBLE_EQ(station.values.seconds, 1.5);
    EXPECT_EQ(station.values.frames, 50u);
    EXPECT_EQ(station.values.table, "t.txt");

    // The model holds a space: an argument is taken whole and not split again.
    const auto history = parse_options({"--history", "--since", "2026-12-01", "--model", "Frame 55",
                                        "--json", "--report", "h.svg", "--utc"});
    ASSERT_EQ(history.error, "");
    EXPECT_EQ(history.values.what, options::action::history);
    EXPECT_EQ(history.values.history.since, "2026-12-01");
    EXPECT_EQ(history.values.history.model, "Frame 55");
    EXPECT_TRUE(history.values.history.json);
    EXPECT_EQ(history.values.history.report, "h.svg");
    EXPECT_TRUE(history.values.history.utc);
    // The flag is off unless given, which shows that the true above came from --utc and not from a
    // default.
    EXPECT_FALSE(parse_options({"--history"}).values.history.utc);
    // No --results was given, and the field says so by being unset. The default location is
    // therefore not filled in during parsing.
    EXPECT_FALSE(history.values.results);
}

// Each row is one command line and the whole message it must give, so a change of wording in the
// parser has to be made here too. The rows cover options that exclude each other, options that
// lack --station or --history, and values that are missing, unwanted or out of range. For example
// 2026-13-01 has the right shape but no such month, and 26-01-01 lacks the four-digit year.
TEST(station_options, bad_combinations_are_usage_errors)
{
    const struct {
        std::vector<std::string> args;
        const char* error;
    } cases[] = {
        {{"--station", "--history"}, "--station and --history cannot go together"},
        {{"--results", "a.sqlite"}, "the results options need --station or --history"},
        {{"--ask-serial", "--frames", "5"}, "the results options need --station or --history"},
        {{"--station", "--json"}, "--json cannot go with --station"},
        {{"--station", "--report", "a.svg"}, "--report cannot go with --station"},
        {{"--station", "--since", "2026-01-01"}, "--since cannot go with --station"},
        {{"--station", "--utc"}, "--utc cannot go with --station"},
        {{"--history", "--utc=yes"}, "--utc takes no value"},
        {{"--utc"}, "the results options need --station or --history"},
        {{"--history", "--ask-serial"}, "--ask-serial cannot go with --history"},
        {{"--history", "--frames", "5"}, "--frames cannot go with --history"},
        {{"--history", "--station-name", "A"}, "--station-name cannot go with --history"},
        {{"--station", "--device", "/dev/hidraw0"},
         "'--device' cannot go with --station or --history"},
        {{"--station", "--record", "a"}, "'--record' cannot go with --station or --history"},
        {{"--station", "--list"}, "'--list' cannot go with --station or --history"},
        {{"--history", "--since", "2026-13-01"}, "invalid value for --since: '2026-13-01'"},
        {{"--history", "--since", "26-01-01"}, "invalid value for --since: '26-01-01'"},
        {{"--station", "--frames", "0"}, "invalid value for --frames: '0'"},
        {{"--station", "--seconds", "-1"}, "invalid value for --seconds: '-1'"},
        {{"--station", "--results"}, "--results needs a value"},
        {{"--station", "--results="}, "invalid value for --results: ''"},
        {{"--station=yes"}, "--station takes no value"},
    };
    for (const auto& c : cases) {
        const auto parsed = parse_options(c.args);
        // The arguments are printed on failure because rows share messages, and the message alone
        // would not tell which row failed.
        EXPECT_EQ(parsed.error, c.error) << testing::PrintToString(c.args);
    }
}

TEST(results_location, servers_files_and_mistyped_addresses_are_told_apart)
{
    using velmora::orvisto::station::kind_of_results_target;
    using kind = velmora::orvisto::station::results_target_kind;
    // The near misses matter most. An equals sign alone does not make a server, so line=3.sqlite
    // is a file, while dbname = line with blanks around the sign still is one. A colon after a
    // single drive letter is a file path, but pg: or a misspelt postgresq: is an unknown scheme.
    // The word postgresql inside a path changes nothing.
    const std::pair<const char*, kind> cases[] = {
        {"postgresql://line@db.example/results", kind::server},
        {"postgres:///results?host=/run/pg", kind::server},
        {"service=line3", kind::server},
        {"host=db dbname=line", kind::server},
        {" dbname = line host=db", kind::server},
        {"password=x host=db", kind::server},  // refused as a server address, never a file
        {"results.sqlite", kind::file},
        {"results", kind::file},
        {"/srv/postgresql/results.sqlite", kind::file},
        {"line=3.sqlite", kind::file},
        {"C:\\results\\line.sqlite", kind::file},
        {"postgres:/line", kind::unknown_scheme},
        {"postgresq://db/line", kind::unknown_scheme},
        {"pg:line", kind::unknown_scheme},
    };
    for (const auto& [target, expected] : cases)
        EXPECT_EQ(kind_of_results_target(target), expected) << target;
}

// A console's close, logoff and shutdown end the process when the handler returns: those
// hold it until the station has ended; Ctrl+C and Ctrl+Break only ask it to stop.
TEST(console_events, the_ones_that_end_the_process_wait_for_the_station)
{
    using velmora::orvisto::station::answer_to;
    using event = velmora::orvisto::station::console_event;
    // Stop and wait are separate answers: an interrupt gives stop without wait, close gives both,
    // and an event of no interest gives neither.
    const struct {
        event e;
        bool stop, wait;
    } cases[] = {
        {event::interrupt, true, false}, {event::break_key, true, false},
        {event::close, true, true},      {event::logoff, true, true},
        {event::shutdown, true, true},   {event::other, false, false},
    };
    for (const auto& c : cases) {
        const auto answer = answer_to(c.e);
        EXPECT_EQ(answer.stop, c.stop) << static_cast<int>(c.e);
        EXPECT_EQ(answer.wait_for_station, c.wait) << static_cast<int>(c.e);
    }
}

// A results target that is neither a file nor a server this program knows is a usage error,
// never a file made on the spot; a password in a server target is refused and never shown.
TEST(results_location, mistyped_or_secret_targets_are_refused_before_anything_is_made)
{
    namespace fs = std::filesystem;
    const fs::path here = fs::current_path();
    // The process id keeps test runs that go on at the same time out of each other's folder.
    const fs::path scratch = fs::temp_directory_path() / ("orvisto-targets-" + std::to_string(::getpid()));
    fs::create_directories(scratch);
    // The targets are relative, so if one were taken for a file name it would be made in the
    // working directory. Moving into an empty folder makes such a file show up in the check after
    // the loop.
    fs::current_path(scratch);
    struct {
        std::vector<std::string> args;
        std::string said;
    } const cases[] = {
        {{"--station", "--results", "postgres:/line"}, "--results postgres:... is neither"},
        {{"--history", "--results", "pg:line"}, "--results pg:... is neither"},
        {{"--history", "--results", "host=db dbname=x password=hunter2"}, "holds a password"},
        {{"--history", "--results", "postgresql://line:hunter2@db/x"}, "holds a password"},
    };
    // Runs the whole command and not just the parser, with an input that has no lines. Each
    // refusal must return 2 and explain itself on the error stream. The password check runs for
    // every row, though only the last two hold one.
    for (const auto& c : cases) {
        std::istringstream no_lines;
        velmora::orvisto::station::stream_input in(no_lines);
        std::ostringstream out, err;
        EXPECT_EQ(velmora::orvisto::station::run_command(c.args, in, out, err), 2);
        EXPECT_THAT(err.str(), testing::HasSubstr(c.said));
        EXPECT_THAT(err.str(), testing::Not(testing::HasSubstr("hunter2")));
    }
    EXPECT_TRUE(fs::is_empty(scratch)) << "a file or folder was made for a refused target";
    // Left before it is deleted, so that the process does not stay in a folder that is gone.
    fs::current_path(here);
    fs::remove_all(scratch);
}

#ifndef _WIN32
// The user's data folder as the base directory rules give it, made when missing; and the
// recordings beside the results.
TEST(results_location, the_default_file_is_in_the_users_data_folder)
{
    namespace fs = std::filesystem;
    // Not created here: the first call below has to make the folder and its missing parents
    // itself.
    const fs::path root =
        fs::temp_directory_path() / ("orvisto-location-" + std::to_string(getpid()));
    std::string error;

    setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    EXPECT_EQ(default_results_file(error), (root / "data/orvisto/results.sqlite").string());
    EXPECT_TRUE(fs::is_directory(root / "data/orvisto"));

    // A relative XDG_DATA_HOME is passed over, as the base directory rules ask, and the path falls
    // back to .local/share under HOME.
    setenv("XDG_DATA_HOME", "relative/data", 1);
    setenv("HOME", (root / "home").c_str(), 1);
    EXPECT_EQ(default_results_file(error),
              (root / "home/.local/share/orvisto/results.sqlite").string());

    // The line folder does not exist yet either, so asking for the recordings folder makes both
    // levels.
    EXPECT_EQ(recordings_folder((root / "line/results.sqlite").string(), error),
              (root / "line/recordings").string());
    EXPECT_TRUE(fs::is_directory(root / "line/recordings"));

    // The calls above have already made root, which this needs because opening a file makes no
    // folders. The temporary stream closes at the end of the statement, so the file is there
    // before the next call.
    std::ofstream(root / "blocked") << "a file where the folder should go";
    setenv("XDG_DATA_HOME", (root / "blocked").c_str(), 1);
    // Failure is told by an empty path, with the reason left in error.
    EXPECT_EQ(default_results_file(error), "");
    EXPECT_NE(error.find("cannot make the folder"), std::string::npos) << error;
    fs::remove_all(root);
}
#endif

}  // namespace

// A recording is named by the check's time (UTC) and the frame's barcode, else its serial,
// else its path, then the check's id; whatever the device or the technician typed stays one
// file in the folder.
TEST(recording_name, time_and_the_frames_name_in_safe_characters)
{
    using velmora::orvisto::station::check_record;
    using velmora::orvisto::station::recording_name;
    // The added 250 milliseconds must appear in the name as .250 after the seconds.
    const auto time = std::chrono::system_clock::from_time_t(1797253200) +  // 2026-12-14 13:00
                      std::chrono::milliseconds(250);
    const std::string id = "019b1b0a-f7fa-7c3e-9a4b-0123456789ab";
    struct {
        std::string path, serial, barcode, name;
    } const cases[] = {
        {"/dev/hidraw0", "F55-0001", "", "20261214-130000.250-F55-0001-"},
        {"/dev/hidraw0", "F55-0001", "B 7/1", "20261214-130000.250-B%207%2F1-"},
        {"/dev/hidraw0", "", "", "20261214-130000.250-%2Fdev%2Fhidraw0-"},
        {"/dev/hidraw0", "../../x", "", "20261214-130000.250-..%2F..%2Fx-"},
    };
    // The second row shows the barcode winning over the serial, with the space written as %20 and
    // the slash as %2F. In the last row the dots stay but the slashes do not, so ../../x cannot
    // lead out of the folder.
    for (const auto& c : cases) {
        check_record record;
        record.time = time;
        record.id = id;
        record.result.path = c.path;
        record.identity.serial = c.serial;
        record.identity.barcode = c.barcode;
        EXPECT_EQ(recording_name(record), c.name + id + ".orvrec") << c.path << " " << c.serial;
    }
}
