// The station's SQLite results: what a check leaves in the file, the upgrade of an earlier
// version in place, and files that are no results of ours.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <chrono>
#include <fstream>
#include <tuple>

#include "results_fixture.h"
#include "station/result_store.h"

namespace velmora::orvisto::station {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testing::make_record;
using testing::scratch_folder;
using testing::sql;
using rows = std::vector<std::vector<std::string>>;

// Two checks at line-1 and one at line-2 go in, then the tables are read back with plain SQL.
// Sequences run per station: line-1 gets 1 and 2, and line-2 starts at 1 again although its check
// is the third stored.
TEST(ResultsSqlite, KeepsEveryCheckWithItsLedsUnderPerStationSequences)
{
    scratch_folder folder;
    const std::string file = folder.file("sub/results.db");
    {
        const auto store = open_results(file, "");
        store->store(make_record("2026-12-01", "M20", verdict::ng, {"X3s", "Y5r", "X7s~"}));
        store->store(make_record("2026-12-01", "M20", verdict::ok));
        store->store(make_record("2026-12-02", "M20", verdict::interrupted, {}, "line-2"));
    }
    // The schema version the store writes. A change of schema moves this number, the same one in
    // the upgrade test and the version 4 that is refused below.
    EXPECT_EQ(sql(file, "PRAGMA user_version"), rows{{"3"}});
    // Three different ids, none shorter than 36 characters; two checks sharing an id would give a
    // count of 2.
    EXPECT_EQ(sql(file, "SELECT count(DISTINCT id), min(length(id)) FROM checks"),
              (rows{{"3", "36"}}));
    // Ordering by station and sequence fixes the order of the rows, which SQLite otherwise leaves
    // open. Values are compared as text, so the rate must read exactly 100.25. Only the NG check
    // names a recording.
    EXPECT_EQ(
        sql(file,
            "SELECT station, sequence, time, serial, vendor_id, model, firmware, x_count, "
            "y_count, verdict, frames, frames_per_second, x_level_lines, x_level_lowest, "
            "x_level_median, x_level_highest, recording, sent FROM checks "
            "ORDER BY station, sequence"),
        (rows{
            {"line-1", "1", "2026-12-01T12:00:00Z", "SN-2026-12-01", "4617", "M20", "1.2.3.4", "20",
             "12", "NG", "50", "100.25", "40", "12", "130", "250", "ng-2026-12-01.orvrec", "0"},
            {"line-1", "2", "2026-12-01T12:00:00Z", "SN-2026-12-01", "4617", "M20", "1.2.3.4", "20",
             "12", "OK", "50", "100.25", "40", "12", "130", "250", "", "0"},
            {"line-2", "1", "2026-12-02T12:00:00Z", "SN-2026-12-02", "4617", "M20", "1.2.3.4", "20",
             "12", "interrupted", "50", "100.25", "40", "12", "130", "250", "", "0"}}));
    // How the LED marks given to make_record land: X3s is sender 3 on X, dead for 50 frames; Y5r
    // is receiver 5 on Y; the ~ of X7s~ makes it intermittent, dark for 7. The other two checks
    // have no LEDs, so the inner join gives no rows for them.
    EXPECT_EQ(sql(file,
                  "SELECT sequence, axis, position, side, state, dark_frames FROM leds "
                  "JOIN checks ON checks.id = leds.check_id ORDER BY axis, position"),
              (rows{{"1", "X", "3", "sender", "dead", "50"},
                    {"1", "X", "7", "sender", "intermittent", "7"},
                    {"1", "Y", "5", "receiver", "dead", "50"}}));
}

TEST(ResultsSqlite, TextIsBoundNotSpliced)
{
    scratch_folder folder;
    const std::string file = folder.file("results.db");
    // Spliced into a statement, the quote would end the literal and the rest would drop the table.
    // Bound, it is only a model name and must come back letter for letter.
    auto record = make_record("2026-12-01", "M'); DROP TABLE checks; --", verdict::ok);
    record.station_name = "o'brien";
    // The returned handle is a temporary that ends with this statement, before the file is read.
    open_results(file, "")->store(record);
    EXPECT_EQ(sql(file, "SELECT station, model FROM checks"),
              (rows{{"o'brien", "M'); DROP TABLE checks; --"}}));
}

// The first version, as an earlier orvisto-check left it: no record of what was sent.
const char* const version_1 = R"(
CREATE TABLE checks (station TEXT NOT NULL, sequence INTEGER NOT NULL, time TEXT NOT NULL,
 serial TEXT NOT NULL, barcode TEXT NOT NULL, vendor_id INTEGER NOT NULL,
 product_id INTEGER NOT NULL, model TEXT NOT NULL, firmware TEXT NOT NULL, config TEXT NOT NULL,
 protocol_level INTEGER NOT NULL, x_count INTEGER NOT NULL, y_count INTEGER NOT NULL,
 diagonal_inches INTEGER NOT NULL, verdict TEXT NOT NULL, frames INTEGER NOT NULL,
 seconds REAL NOT NULL, frames_per_second REAL NOT NULL, x_level_lines INTEGER NOT NULL,
 x_level_lowest INTEGER NOT NULL, x_level_median INTEGER NOT NULL,
 x_level_highest INTEGER NOT NULL, y_level_lines INTEGER NOT NULL,
 y_level_lowest INTEGER NOT NULL, y_level_median INTEGER NOT NULL,
 y_level_highest INTEGER NOT NULL, recording TEXT NOT NULL, PRIMARY KEY (station, sequence));
CREATE TABLE leds (station TEXT NOT NULL, sequence INTEGER NOT NULL, axis TEXT NOT NULL,
 position INTEGER NOT NULL, side TEXT NOT NULL, state TEXT NOT NULL,
 dark_frames INTEGER NOT NULL, PRIMARY KEY (station, sequence, axis, position, side));
INSERT INTO checks VALUES ('line-1', 1, '2026-11-30T08:00:00Z', 'OLD', '', 4617, 1, 'M20',
 '1.0.0.0', '0.0.0.0', 60, 20, 12, 32, 'NG', 50, 0.5, 100, 0, 0, 0, 0, 0, 0, 0, 0, 'old.orvrec');
INSERT INTO leds VALUES ('line-1', 1, 'X', 9, 'receiver', 'dead', 50);
PRAGMA user_version = 1;
)";

// The second: sent rows marked, a check keyed by its station and sequence.
const std::string version_2 = std::string(version_1) + R"(
ALTER TABLE checks ADD COLUMN sent INTEGER NOT NULL DEFAULT 0;
CREATE INDEX checks_unsent ON checks (sent) WHERE sent = 0;
INSERT INTO checks VALUES ('line-1', 2, '2026-11-30T09:00:00Z', 'SENT', '', 4617, 1, 'M20',
 '1.0.0.0', '0.0.0.0', 60, 20, 12, 32, 'OK', 50, 0.5, 100, 0, 0, 0, 0, 0, 0, 0, 0, '', 1);
PRAGMA user_version = 2;
)";

// Each earlier file is made from its script, opened once by the store and given one new check. The
// old rows must keep their sequence, verdict and sent mark. The column interruption is in neither
// script, so the upgrade has to add it, empty for the old rows.
TEST(ResultsSqlite, UpgradesEarlierVersionsInPlaceKeepingTheirRows)
{
    scratch_folder folder;
    // The std::string around version_1 gives both tuples one type; without it the type of the
    // braced list could not be deduced. Version 2's script begins with version 1's, so its
    // expected rows hold OLD too.
    for (const auto& [name, earlier, old_rows] :
         {std::tuple{"version 1", std::string(version_1), rows{{"1", "OLD", "NG", "0", ""}}},
          std::tuple{"version 2", version_2,
                     rows{{"1", "OLD", "NG", "0", ""}, {"2", "SENT", "OK", "1", ""}}}}) {
        SCOPED_TRACE(name);
        const std::string file = folder.file(name);
        sql(file, earlier);
        open_results(file, "")->store(make_record("2026-12-01", "M20", verdict::ok));
        EXPECT_EQ(sql(file, "PRAGMA user_version"), rows{{"3"}});
        rows expected = old_rows;
        // The new check carries on the numbering: sequence 2 after version 1's single row, 3 after
        // version 2's two.
        expected.push_back({std::to_string(old_rows.size() + 1), "SN-2026-12-01", "OK", "0", ""});
        EXPECT_EQ(sql(file,
                      "SELECT sequence, serial, verdict, sent, interruption FROM checks "
                      "ORDER BY sequence"),
                  expected);
        // Neither script has an id column, so the upgrade must give each old check an id of its
        // own; a repeated or NULL one would lower the count.
        EXPECT_EQ(sql(file, "SELECT count(DISTINCT id) FROM checks"),
                  rows{{std::to_string(expected.size())}});
        // The old LED row knew its check only by station and sequence. Reached through check_id,
        // it must still belong to OLD.
        EXPECT_EQ(sql(file,
                      "SELECT checks.serial, axis, position FROM leds "
                      "JOIN checks ON checks.id = leds.check_id"),
                  (rows{{"OLD", "X", "9"}}));
    }
}

// A database browser or a long --history holding the file must not stop the line.
TEST(ResultsSqlite, AReaderHoldingTheFileDoesNotHoldUpTheStore)
{
    scratch_folder folder;
    const std::string file = folder.file("results.db");
    const auto store = open_results(file, "");
    store->store(make_record("2026-12-01", "M20", verdict::ok));
    sqlite3* reader = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &reader), SQLITE_OK);
    // A plain BEGIN takes no lock yet; the SELECT starts the read, and the open transaction keeps
    // it until the COMMIT below.
    ASSERT_EQ(
        sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM checks;", nullptr, nullptr, nullptr),
        SQLITE_OK);
    const auto began = std::chrono::steady_clock::now();
    for (int i = 0; i < 3; ++i)
        store->store(make_record("2026-12-01", "M20", verdict::ok));
    // Far below the store's own patience for writers: only a reader that blocks breaks it.
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(20));
    sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(reader);
    // One check before the reader came and three beside it: being quick is not enough, they must
    // also be kept.
    EXPECT_EQ(sql(file, "SELECT count(*) FROM checks"), rows{{"4"}});
}

// Binary mode, so the bytes come without newline translation; a file that cannot be opened reads
// as empty.
std::string contents(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The cases fail for different reasons: bytes that are no database, a version one above the newest
// known, and a database with a foreign table. Each must end in a store_error that names the file
// and the reason.
TEST(ResultsSqlite, RefusesFilesThatAreNoResultsOfOursAndLeavesThemAlone)
{
    scratch_folder folder;
    struct case_t {
        const char* name;
        std::string make;  // SQL, or the file's bytes when it starts with '#'
        const char* message;
    } cases[] = {
        {"text", "# not a database, a shopping list\nmilk\n", "not an SQLite database"},
        {"future", "CREATE TABLE checks (x); PRAGMA user_version = 4;",
         "written by a later orvisto-check (results version 4; this one reads up to 3)"},
        {"other", "CREATE TABLE invoices (n INTEGER);", "not one of results"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = folder.file(c.name);
        // None of the SQL scripts starts with '#', so the first character is enough to tell them
        // apart. The temporary stream closes at the end of its statement, so the bytes are written
        // before contents() reads them.
        if (c.make[0] == '#')
            std::ofstream(file, std::ios::binary) << c.make;
        else
            sql(file, c.make);
        const std::string before = contents(file);
        try {
            open_results(file, "");
            // Reached only when nothing was thrown; without it, a file wrongly accepted could
            // pass.
            ADD_FAILURE() << "opened";
        } catch (const store_error& e) {
            EXPECT_THAT(e.what(), HasSubstr("cannot open the results: " + file + ": "));
            EXPECT_THAT(e.what(), HasSubstr(c.message));
        }
        // Stands after the catch, so the bytes are compared whether the file was refused or
        // opened.
        EXPECT_EQ(contents(file), before);
    }
}

// /proc is the kernel's own file system and takes no new folders, even from root, so the failure
// does not depend on who runs the test. The reason after the path is left open.
TEST(ResultsSqlite, AFolderThatCannotBeWrittenIsAClearError)
{
    try {
        open_results("/proc/orvisto/results.db", "");
        ADD_FAILURE() << "opened";
    } catch (const store_error& e) {
        EXPECT_THAT(e.what(), HasSubstr("cannot open the results: /proc/orvisto/results.db: "));
    }
}

}  // namespace
}  // namespace velmora::orvisto::station
