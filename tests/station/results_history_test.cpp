// --history on a known set of checks: the counts, the yield and the failing positions, as
// text, JSON and the SVG report, with --since and --model.
#include <expat.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "results_fixture.h"
#include "station/history.h"
#include "station/result_store.h"

namespace velmora::orvisto::station {
namespace {

using ::testing::HasSubstr;
using testing::make_record;
using testing::scratch_folder;

class ResultsHistory : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto store = open_results(file, "");
        for (const auto& r : {
                 make_record("2026-12-01", "M20", verdict::ng, {"X3s", "Y5r"}),
                 make_record("2026-12-01", "M20", verdict::ok),
                 make_record("2026-12-01", "M20", verdict::ng, {"X3s~"}),
                 make_record("2026-12-01", "M32", verdict::ok, {}, "line-2"),
                 make_record("2026-12-02", "M20", verdict::ng, {"X3s"}),
                 make_record("2026-12-02", "M20", verdict::interrupted, {"Y5r"}),
                 make_record("2026-12-02", "M32", verdict::ng, {"Y1r~"}, "line-2"),
                 make_record("2026-12-03", "M20", verdict::ok),
             })
            store->store(r);
    }

    int run(const history_query& query)
    {
        out.str("");
        err.str("");
        return show_history(file, query, out, err);
    }

    scratch_folder folder;
    const std::string file = folder.file("results.db");
    std::ostringstream out, err;
};

TEST_F(ResultsHistory, CountsYieldAndFailingPositionsAsText)
{
    ASSERT_EQ(run({}), 0) << err.str();
    EXPECT_EQ(out.str(),
              "Checks per day (UTC)\n"
              "  day                       checked     OK     NG  interrupted   yield\n"
              "  2026-12-01                      4      2      2            0   50.0%\n"
              "  2026-12-02                      3      0      2            1    0.0%\n"
              "  2026-12-03                      1      1      0            0  100.0%\n"
              "\n"
              "Checks per model\n"
              "  model                     checked     OK     NG  interrupted   yield\n"
              "  M20                             6      2      3            1   40.0%\n"
              "  M32                             2      1      1            0   50.0%\n"
              "\n"
              "LED positions that fail most often, M20\n"
              "  LED                  frames   dead intermittent\n"
              "  X 3 sender                3      2            1\n"
              "  Y 5 receiver              1      1            0\n"
              "\n"
              "LED positions that fail most often, M32\n"
              "  LED                  frames   dead intermittent\n"
              "  Y 1 receiver              1      0            1\n");
}

TEST_F(ResultsHistory, SinceAndModelChooseTheChecksInJson)
{
    history_query query;
    query.since = "2026-12-02";
    query.model = "M20";
    query.json = true;
    ASSERT_EQ(run(query), 0) << err.str();
    const auto doc = nlohmann::json::parse(out.str());
    EXPECT_EQ(doc["days"], nlohmann::json::parse(R"([
        {"day": "2026-12-02", "checked": 2, "ok": 0, "ng": 1, "interrupted": 1, "yield": 0.0},
        {"day": "2026-12-03", "checked": 1, "ok": 1, "ng": 0, "interrupted": 0, "yield": 1.0}])"));
    EXPECT_EQ(doc["models"].size(), 1u);
    EXPECT_EQ(doc["failing"], nlohmann::json::parse(R"([{"model": "M20", "positions": [
        {"axis": "X", "position": 3, "side": "sender", "frames": 1, "dead": 1,
         "intermittent": 0}]}])"));

    query.since = "2027-01-01";
    ASSERT_EQ(run(query), 0);
    EXPECT_EQ(nlohmann::json::parse(out.str())["days"], nlohmann::json::array());
}

bool well_formed(const std::string& xml)
{
    XML_Parser parser = XML_ParserCreate("UTF-8");
    const bool ok = XML_Parse(parser, xml.data(), static_cast<int>(xml.size()), 1) == XML_STATUS_OK;
    XML_ParserFree(parser);
    return ok;
}

std::size_t count(const std::string& text, const std::string& part)
{
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

TEST_F(ResultsHistory, ReportDrawsYieldPerDayAndTheFailingPositions)
{
    history_query query;
    query.report = folder.file("history.svg");
    ASSERT_EQ(run(query), 0) << err.str();
    std::ifstream in(*query.report);
    const std::string svg{std::istreambuf_iterator<char>(in), {}};
    EXPECT_TRUE(well_formed(svg));
    EXPECT_THAT(svg, HasSubstr(">50%</text>"));
    EXPECT_THAT(svg, HasSubstr(">100%</text>"));
    EXPECT_THAT(svg, HasSubstr(">2026-12-02</text>"));
    EXPECT_EQ(count(svg, "Failing LED positions, "), 2u);
    EXPECT_THAT(svg, HasSubstr(">3 (3)</text>"));  // X 3 sender, in 3 frames
    EXPECT_THAT(svg, HasSubstr(">5 (1)</text>"));
    EXPECT_THAT(out.str(), HasSubstr("Checks per day"));
}

TEST_F(ResultsHistory, BadQueriesAndMissingResultsEndInStatusTwo)
{
    history_query query;
    query.since = "1st of May";
    EXPECT_EQ(run(query), 2);
    EXPECT_THAT(err.str(), HasSubstr("--since takes a day as YYYY-MM-DD"));

    const std::string missing = folder.file("none.db");
    out.str("");
    err.str("");
    EXPECT_EQ(show_history(missing, {}, out, err), 2);
    EXPECT_THAT(err.str(), HasSubstr("cannot read the results: " + missing + ": "));
    EXPECT_FALSE(std::ifstream(missing).good());

    query = {};
    query.report = "/proc/orvisto/history.svg";
    EXPECT_EQ(run(query), 2);
    EXPECT_THAT(err.str(), HasSubstr("cannot write the report /proc/orvisto/history.svg"));
}

}  // namespace
}  // namespace velmora::orvisto::station
