// --history on a known set of checks: frames, first-pass and final yield, re-tests,
// interruptions and the failing positions, as text, JSON and the SVG report, with --since,
// --model and the days of the local zone or UTC.
#include <expat.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <optional>
#include <regex>
#include <nlohmann/json.hpp>
#include <sstream>

#include "results_fixture.h"
#include "station/check_id.h"
#include "station/history.h"
#include "station/result_store.h"

namespace velmora::orvisto::station {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using testing::make_record;
using testing::sql;
using testing::scratch_folder;

// A POSIX rule, so that no zone database is needed: Central European time, UTC+01:00 in
// winter and +02:00 from the last Sunday of March, 01:00 UTC.
const char* const paris = "CET-1CEST,M3.5.0,M10.5.0/3";

// Sets TZ for as long as the object lives and puts the earlier value back at the end. TZ belongs
// to the whole process, so objects that overlap must end in the reverse order of their making, or
// the wrong zone is left behind.
class local_zone {
public:
    explicit local_zone(const char* zone)
    {
        // The text is copied, because the pointer from getenv may no longer be good once setenv
        // has changed the variable.
        if (const char* was = std::getenv("TZ"))
            before = was;
        setenv("TZ", zone, 1);
        // Makes the C library read TZ again; some conversions, such as localtime_r, need not do so
        // by themselves.
        tzset();
    }
    ~local_zone()
    {
        // A TZ that was unset is removed again, which differs from setting it to an empty text.
        before ? setenv("TZ", before->c_str(), 1) : unsetenv("TZ");
        tzset();
    }
    // A copy would restore TZ a second time, possibly while the first object still needs its zone.
    local_zone(const local_zone&) = delete;
    local_zone& operator=(const local_zone&) = delete;

private:
    // Holds no value if TZ was unset at the start; an empty text means that it was set but empty.
    std::optional<std::string> before;
};

// A check at `time` (HH:MM, UTC) of `day` of the frame with `serial` or `barcode` (neither:
// a frame of its own); interrupted checks end after `scan_frames`.
check_record check_at(const std::string& day, const std::string& time, const std::string& model,
                      verdict outcome, const std::string& serial, const std::string& barcode = "",
                      const std::vector<std::string>& bad = {}, std::uint32_t scan_frames = 50)
{
    check_record r = make_record(day, model, outcome, bad);
    // The record starts at noon, so the hours are counted from 12: "08:05" takes off four hours
    // and adds five minutes, "23:30" adds eleven hours and thirty minutes. The fixed positions
    // need two digits for each part.
    r.time += std::chrono::hours(std::stoi(time.substr(0, 2)) - 12) +
              std::chrono::minutes(std::stoi(time.substr(3, 2)));
    // The id is made from the time, so it has to follow the shift above.
    r.id = new_check_id(r.time);
    // Serial and barcode are replaced even by empty texts: a serial left over from make_record
    // would join checks that are meant to be frames of their own.
    r.identity.serial = serial;
    r.identity.barcode = barcode;
    // For an interrupted check this number decides the column: 0 is counted as lost before the
    // scan, 78 as lost in it.
    r.result.frames = scan_frames;
    if (outcome == verdict::interrupted)
        r.interruption = "the controller was lost after " + std::to_string(scan_frames) +
                         " scan frames (/dev/hidraw1)";
    return r;
}

// Twelve checks in a file of their own for every test, eight of M20 and four of M32. The expected
// tables, JSON and SVG texts are worked out from this list by hand, so a check added or moved here
// changes the numbers in several tests.
class ResultsHistory : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The store is local to SetUp, so it is closed before a test reads the file through
        // show_history.
        const auto store = open_results(file, "");
        for (const auto& r : {
                 // A1: NG, confirmed NG on a re-plug, repaired and OK the next day.
                 check_at("2026-12-01", "08:00", "M20", verdict::ng, "A1", "", {"X3s", "Y5r"}),
                 check_at("2026-12-01", "08:05", "M20", verdict::ng, "A1", "", {"X3s~"}),
                 check_at("2026-12-01", "08:10", "M20", verdict::ok, "A2"),
                 // B3 has no serial: its barcode is who it is. Unplugged before the scan.
                 check_at("2026-12-01", "08:20", "M32", verdict::interrupted, "", "B3", {}, 0),
                 check_at("2026-12-01", "08:21", "M32", verdict::ng, "", "B3", {"Y1r~"}),
                 // Neither serial nor barcode: each check a frame of its own. Lost mid-scan.
                 check_at("2026-12-01", "08:30", "M20", verdict::interrupted, "", "", {"Y7r"}, 78),
                 check_at("2026-12-01", "08:31", "M20", verdict::ok, ""),
                 check_at("2026-12-02", "10:00", "M20", verdict::ok, "A1"),
                 check_at("2026-12-02", "11:00", "M20", verdict::ng, "A4", "", {"X3s"}),
                 check_at("2026-12-02", "12:00", "M32", verdict::ng, "A7", "", {"Y1r"}),
                 check_at("2026-12-02", "12:10", "M32", verdict::ok, "A7"),
                 check_at("2026-12-03", "12:00", "M20", verdict::ok, "A6"),
             })
            store->store(r);
    }

    // Empties both streams first, so that a test calling it several times sees the output of the
    // last call alone, and returns the exit status.
    int run(const history_query& query)
    {
        out.str("");
        err.str("");
        return show_history(file, query, out, err);
    }

    // As a member, the zone is set before SetUp runs and restored only after the test and the
    // other members are gone.
    local_zone zone{paris};
    scratch_folder folder;
    // Must stay below `folder`, since members are initialised in the order of their declaration.
    const std::string file = folder.file("results.db");
    std::ostringstream out, err;
};

// A frame counts whole on the day of its first check: A1's OK of the 2nd belongs to the 1st,
// giving that day 8 checks and the 2nd only 3. Of the 5 frames of the 1st, 4 were tested; the one
// lost mid-scan has no verdict. A2 and the unnamed OK passed first, 2 of 4 or 50%; A1 passes in
// the end, 3 of 4 or 75%. Re-tests are A1's two further checks; B3's NG after its interruption is
// not one.
TEST_F(ResultsHistory, FramesFirstPassAndFinalYieldAndFailingPositionsAsText)
{
    ASSERT_EQ(run({}), 0) << err.str();
    // Positions count frames, not checks: A1 fails at X 3 sender twice, dead and then
    // intermittent, and counts once, as intermittent; A4 adds the dead one. Y 7 receiver is
    // missing because its check was interrupted.
    EXPECT_EQ(out.str(),
              "Frames per day (local time, UTC+01:00)\n"
              "                                    yield                     interrupted\n"
              "  day         checks  frames  first pass   final  re-tests  in scan  before scan\n"
              "  2026-12-01       8       5       50.0%   75.0%         2        1            1\n"
              "  2026-12-02       3       2        0.0%   50.0%         1        0            0\n"
              "  2026-12-03       1       1      100.0%  100.0%         0        0            0\n"
              "\n"
              "Frames per model\n"
              "                                    yield                     interrupted\n"
              "  model       checks  frames  first pass   final  re-tests  in scan  before scan\n"
              "  M20              8       6       60.0%   80.0%         2        1            0\n"
              "  M32              4       2        0.0%   50.0%         1        0            1\n"
              "\n"
              "LED positions that fail most often, M20\n"
              "  LED                  frames   dead intermittent\n"
              "  X 3 sender                2      1            1\n"
              "  Y 5 receiver              1      1            0\n"
              "\n"
              "LED positions that fail most often, M32\n"
              "  LED                  frames   dead intermittent\n"
              "  Y 1 receiver              2      1            1\n"
              "\n"
              "12 checks in this file have not reached a server yet.\n");

    // A6 has a single check, so exactly one stays unsent and the sentence must turn to the
    // singular.
    sql(file, "UPDATE checks SET sent = 1 WHERE serial <> 'A6'");
    ASSERT_EQ(run({}), 0) << err.str();
    EXPECT_THAT(out.str(), HasSubstr("\n1 check in this file has not reached a server yet.\n"));
    // With nothing left to send, the closing sentence is dropped rather than printed with a zero.
    sql(file, "UPDATE checks SET sent = 1");
    ASSERT_EQ(run({}), 0) << err.str();
    EXPECT_THAT(out.str(), Not(HasSubstr("server")));
}

TEST_F(ResultsHistory, SinceAndModelChooseTheChecksInJson)
{
    history_query query;
    query.since = "2026-12-02";
    query.model = "M20";
    query.json = true;
    ASSERT_EQ(run(query), 0) << err.str();
    const auto doc = nlohmann::json::parse(out.str());
    EXPECT_EQ(doc["days_zone"], "local");
    // A list, because the chosen checks can fall under more than one offset; in December there is
    // just +01:00.
    EXPECT_EQ(doc["utc_offset_minutes"], nlohmann::json::parse("[60]"));
    // Counts the whole file, not the three checks that the day and model choose.
    EXPECT_EQ(doc["unsent"], 12);
    // A1's checks before the day are not chosen: its OK of the 2nd is its first check here.
    EXPECT_EQ(doc["days"], nlohmann::json::parse(R"([
        {"day": "2026-12-02", "checked": 2, "ok": 1, "ng": 1, "interrupted": 0,
         "interrupted_in_scan": 0, "interrupted_before_scan": 0, "yield": 0.5, "frames": 2,
         "tested": 2, "first_pass_ok": 1, "final_ok": 1, "retests": 0,
         "first_pass_yield": 0.5, "final_yield": 0.5},
        {"day": "2026-12-03", "checked": 1, "ok": 1, "ng": 0, "interrupted": 0,
         "interrupted_in_scan": 0, "interrupted_before_scan": 0, "yield": 1.0, "frames": 1,
         "tested": 1, "first_pass_ok": 1, "final_ok": 1, "retests": 0,
         "first_pass_yield": 1.0, "final_yield": 1.0}])"));
    EXPECT_EQ(doc["models"].size(), 1u);
    // Only A4's failure is left: A1's two NG checks at this position lie before the chosen day.
    EXPECT_EQ(doc["failing"], nlohmann::json::parse(R"([{"model": "M20", "positions": [
        {"axis": "X", "position": 3, "side": "sender", "frames": 1, "dead": 1,
         "intermittent": 0}]}])"));

    query = {};
    query.json = true;
    ASSERT_EQ(run(query), 0) << err.str();
    const auto all = nlohmann::json::parse(out.str());
    // The plain yield goes by checks and the other two by frames: 1 OK among 3 checks with a
    // verdict is 0.333, while of the 2 tested frames none passed first and A7 passed in the end,
    // 0.5.
    EXPECT_EQ(all["models"][1], nlohmann::json::parse(R"(
        {"model": "M32", "checked": 4, "ok": 1, "ng": 2, "interrupted": 1,
         "interrupted_in_scan": 0, "interrupted_before_scan": 1, "yield": 0.3333333333333333,
         "frames": 2, "tested": 2, "first_pass_ok": 0, "final_ok": 1, "retests": 1,
         "first_pass_yield": 0.0, "final_yield": 0.5})"));

    // A day after the last check is no error: the status stays 0 and the days are an empty array,
    // not null.
    query.since = "2027-01-01";
    ASSERT_EQ(run(query), 0);
    EXPECT_EQ(nlohmann::json::parse(out.str())["days"], nlohmann::json::array());
}

// A serial names a frame together with its USB ids: two makers' controllers may share one.
TEST(ResultsHistoryFrames, ASerialIsOneFrameOnlyWithTheSameUsbIds)
{
    scratch_folder folder;
    const std::string file = folder.file("results.db");
    {
        const auto store = open_results(file, "");
        store->store(check_at("2026-12-01", "08:00", "M20", verdict::ng, "0001"));
        auto other = check_at("2026-12-01", "08:01", "M20", verdict::ok, "0001");
        // Only the product id differs. Were the serial enough, the NG, OK, OK below would be one
        // frame with 2 re-tests, no first pass and 1 final OK.
        other.identity.product_id = 0x0002;
        store->store(other);
        store->store(check_at("2026-12-01", "08:02", "M20", verdict::ok, "0001"));
    }
    history_query query;
    query.json = true;
    // Keeps the day independent of the zone of the machine, as this test sets none.
    query.utc = true;
    std::ostringstream out, err;
    ASSERT_EQ(show_history(file, query, out, err), 0) << err.str();
    const auto day = nlohmann::json::parse(out.str())["days"][0];
    EXPECT_EQ(day["frames"], 2);
    // The third check joins the first although the other controller's check lies between them.
    EXPECT_EQ(day["retests"], 1);
    EXPECT_EQ(day["first_pass_ok"], 1);
    EXPECT_EQ(day["final_ok"], 2);
}

// Checks just after midnight, local time, on either side of the change to summer time.
TEST(ResultsHistoryDays, LocalDaysFollowTheZoneAcrossDaylightSavingAndUtcIsAsked)
{
    const local_zone zone(paris);
    scratch_folder folder;
    const std::string file = folder.file("results.db");
    {
        const auto store = open_results(file, "");
        // 00:30 on the 29th in Paris (+01:00), and 00:30 on the 30th (+02:00).
        store->store(check_at("2026-03-28", "23:30", "M20", verdict::ok, "A1"));
        store->store(check_at("2026-03-29", "22:30", "M20", verdict::ng, "A2"));
    }
    // The title names only the offsets of the chosen checks, so starting on the 30th leaves +02:00
    // alone. The first day is read in the same zone as the days: the check at 23:30 UTC on the
    // 28th is kept by a local start on the 29th and dropped by a UTC one.
    const struct {
        bool utc;
        const char* since;
        const char* title;
        std::vector<std::string> days;
    } cases[] = {
        {false, "", "Frames per day (local time, UTC+01:00 and UTC+02:00)",
         {"2026-03-29", "2026-03-30"}},
        {false, "2026-03-29", "Frames per day (local time, UTC+01:00 and UTC+02:00)",
         {"2026-03-29", "2026-03-30"}},
        {false, "2026-03-30", "Frames per day (local time, UTC+02:00)", {"2026-03-30"}},
        {true, "", "Frames per day (UTC)", {"2026-03-28", "2026-03-29"}},
        {true, "2026-03-29", "Frames per day (UTC)", {"2026-03-29"}},
    };
    for (const auto& c : cases) {
        history_query query;
        query.utc = c.utc;
        // An empty text leaves the query without a first day, instead of passing an empty day on.
        if (*c.since)
            query.since = c.since;
        std::ostringstream out, err;
        ASSERT_EQ(show_history(file, query, out, err), 0) << err.str();
        EXPECT_THAT(out.str(), ::testing::StartsWith(std::string(c.title) + "\n")) << c.since;
        query.json = true;
        // The text output has to go, or the JSON parser would meet it first.
        out.str("");
        ASSERT_EQ(show_history(file, query, out, err), 0) << err.str();
        const auto doc = nlohmann::json::parse(out.str());
        std::vector<std::string> days;
        for (const auto& d : doc["days"])
            days.push_back(d["day"]);
        EXPECT_EQ(days, c.days) << c.utc << " " << c.since;
        EXPECT_EQ(doc["days_zone"], c.utc ? "UTC" : "local");
    }
}

// Checks only that the XML is well formed, not that it is valid SVG.
bool well_formed(const std::string& xml)
{
    XML_Parser parser = XML_ParserCreate("UTF-8");
    // The last argument tells expat that no more input follows; without it an element left open at
    // the end would pass.
    const bool ok = XML_Parse(parser, xml.data(), static_cast<int>(xml.size()), 1) == XML_STATUS_OK;
    XML_ParserFree(parser);
    return ok;
}

// Moves on by one character after a match, so overlapping matches count too: "aa" is found twice
// in "aaa".
std::size_t count(const std::string& text, const std::string& part)
{
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// The texts of the SVG's group `name`, in order.
std::vector<std::string> texts_of_group(const std::string& svg, const std::string& name)
{
    // The group ends at the first closing tag, so a group nested inside it would cut the texts
    // short. If the group is missing, substr throws std::out_of_range and the test fails there.
    const auto begin = svg.find("<g class=\"" + name + "\">");
    const std::string group = svg.substr(begin, svg.find("</g>", begin) - begin);
    // Takes text that stands directly before its closing tag, with no further markup inside; empty
    // texts are skipped.
    static const std::regex text(">([^<>]+)</text>");
    std::vector<std::string> texts;
    // The iterator refers to `group` and `text` without copying them, so both must be named
    // objects that outlive the loop.
    for (std::sregex_iterator i(group.begin(), group.end(), text), end; i != end; ++i)
        texts.push_back((*i)[1]);
    return texts;
}

TEST_F(ResultsHistory, ReportDrawsFirstPassAndFinalYieldPerDayAndTheFailingPositions)
{
    history_query query;
    query.report = folder.file("history.svg");
    ASSERT_EQ(run(query), 0) << err.str();
    std::ifstream in(*query.report);
    const std::string svg{std::istreambuf_iterator<char>(in), {}};
    EXPECT_TRUE(well_formed(svg));
    EXPECT_THAT(svg, HasSubstr(">Yield per day (local time, UTC+01:00)</text>"));
    // Each day gives three texts: first-pass yield, final yield and the day, with the same values
    // as the text table.
    EXPECT_EQ(texts_of_group(svg, "yield"),
              (std::vector<std::string>{"50%", "75%", "2026-12-01", "0%", "50%", "2026-12-02",
                                        "100%", "100%", "2026-12-03"}));
    // One heading for each model with failures, M20 and M32.
    EXPECT_EQ(count(svg, "Failing LED positions, "), 2u);
    EXPECT_THAT(svg, HasSubstr(">3 (2)</text>"));  // X 3 sender, in 2 frames
    EXPECT_THAT(svg, HasSubstr(">5 (1)</text>"));
    // Y 1 receiver of M32, failing on B3 and A7.
    EXPECT_THAT(svg, HasSubstr(">1 (2)</text>"));
    // The report comes in addition to the text output, not in its place.
    EXPECT_THAT(out.str(), HasSubstr("Frames per day"));
}

TEST_F(ResultsHistory, BadQueriesAndMissingResultsEndInStatusTwo)
{
    history_query query;
    query.since = "1st of May";
    EXPECT_EQ(run(query), 2);
    EXPECT_THAT(err.str(), HasSubstr("--since takes a day as YYYY-MM-DD"));

    const std::string missing = folder.file("none.db");
    // Cleared by hand, since run() would read the fixture's file instead of this one.
    out.str("");
    err.str("");
    EXPECT_EQ(show_history(missing, {}, out, err), 2);
    EXPECT_THAT(err.str(), HasSubstr("cannot read the results: " + missing + ": "));
    // Asking for the history must not leave a new, empty database behind, as SQLite's default way
    // of opening would.
    EXPECT_FALSE(std::ifstream(missing).good());

    // Read-only, --history cannot upgrade an earlier file: it says so.
    const std::string earlier = folder.file("earlier.db");
    // user_version is a number SQLite keeps in the file for the application's use; the 2 comes
    // back in the message below.
    sql(earlier, "CREATE TABLE checks (station TEXT); PRAGMA user_version = 2");
    out.str("");
    err.str("");
    EXPECT_EQ(show_history(earlier, {}, out, err), 2);
    EXPECT_THAT(err.str(), HasSubstr(earlier + ": results of an earlier version (2); the station "
                                              "upgrades them when it next starts with them"));

    // Drops the bad day, so that the report's path is the only thing left to fail.
    query = {};
    // No folder can be made under /proc, even by root, so writing fails whoever runs the test.
    query.report = "/proc/orvisto/history.svg";
    EXPECT_EQ(run(query), 2);
    EXPECT_THAT(err.str(), HasSubstr("cannot write the report /proc/orvisto/history.svg"));
}

}  // namespace
}  // namespace velmora::orvisto::station
