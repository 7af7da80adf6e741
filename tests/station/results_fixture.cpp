/*
 * Builds check records for the results tests and looks into the SQLite files they end up in.
 * make_record fills fixed values around the few a test chooses and turns short LED codes into
 * findings, while sql reads a file through a connection of its own, so a test can compare stored
 * rows without going through the store.
 */
#include "results_fixture.h"

#include <sqlite3.h>

#include <ctime>
#include <filesystem>
#include <stdexcept>

#include "station/check_id.h"
#include "tests/support/test_folder.h"

namespace velmora::orvisto::station::testing {
namespace {

std::chrono::system_clock::time_point noon(const std::string& day)
{
    // tm counts years from 1900 and months from 0, so "2026-12-01" gives 126, 11 and 1. The
    // conversions below read the fields as UTC, which keeps the result independent of the
    // machine's time zone.
    std::tm t{};
    t.tm_year = std::stoi(day.substr(0, 4)) - 1900;
    t.tm_mon = std::stoi(day.substr(5, 2)) - 1;
    t.tm_mday = std::stoi(day.substr(8, 2));
    t.tm_hour = 12;
#ifdef _WIN32
    return std::chrono::system_clock::from_time_t(_mkgmtime(&t));
#else
    return std::chrono::system_clock::from_time_t(timegm(&t));
#endif
}

void add_bad(check_record& r, const std::string& code)
{
    // "X7s~" is read as axis X, sender, number 7, intermittent. stoul stops at the first character
    // that is no digit, so the letters after the number do no harm, but a code without a number
    // throws.
    const bool x = code[0] == 'X';
    const bool sender = code.find('s') != std::string::npos;
    const auto number = static_cast<std::uint32_t>(std::stoul(code.substr(1)));
    if (code.back() == '~') {
        auto& list = sender ? r.findings.intermittent_senders : r.findings.intermittent_receivers;
        list.push_back({{x, number}, 7});
        return;
    }
    auto& numbers = sender ? r.findings.dead_senders : r.findings.dead_receivers;
    (x ? numbers.x : numbers.y).push_back(number);
}

}  // namespace

check_record make_record(const std::string& day, const std::string& model, verdict outcome,
                         const std::vector<std::string>& bad, const std::string& station)
{
    check_record r;
    r.time = noon(day);
    r.id = new_check_id(r.time);
    r.station_name = station;
    r.identity.serial = "SN-" + day;
    r.identity.vendor_id = 0x1209;
    r.identity.product_id = 0x0001;
    r.identity.model = model;
    r.identity.firmware_version = {1, 2, 3, 4};
    r.outcome = outcome;
    r.result.model = model;
    r.result.info.x_count = 20;
    r.result.info.y_count = 12;
    r.result.info.protocol_level = 60;
    r.result.frames = 50;
    r.result.seconds = 0.49;
    r.result.frames_per_second = 100.25;
    r.findings.x_levels = {40, 12, 130, 250, {}};
    for (const auto& code : bad)
        add_bad(r, code);
    if (outcome == verdict::ng)
        r.recording_file = "ng-" + day + ".orvrec";
    return r;
}

scratch_folder::scratch_folder() : path(orvisto_test::new_test_folder("orvisto-results"))
{
}

scratch_folder::~scratch_folder()
{
    // The error_code overload keeps a failed removal from throwing out of the destructor, which
    // would end the program.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

std::vector<std::vector<std::string>> sql(const std::string& file, const std::string& statement)
{
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    std::vector<std::vector<std::string>> rows;
    char* error = nullptr;
    const int status = sqlite3_exec(
        db, statement.c_str(),
        [](void* out, int n, char** values, char**) {
            auto& rows = *static_cast<std::vector<std::vector<std::string>>*>(out);
            rows.emplace_back();
            // A null column becomes the text "NULL", so a caller can't tell it from a column
            // holding that word.
            for (int i = 0; i < n; ++i)
                rows.back().emplace_back(values[i] ? values[i] : "NULL");
            return 0;
        },
        &rows, &error);
    // The message is copied before sqlite3_free releases it, and the connection is closed before
    // the throw below.
    const std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    if (status != SQLITE_OK)
        throw std::runtime_error(statement + ": " + message);
    return rows;
}

}  // namespace velmora::orvisto::station::testing
