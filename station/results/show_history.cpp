/*
 * Reads the history of a target and prints it as text or JSON, after writing an SVG report if one
 * is asked for. A malformed day or a store_error ends in a message on err and the result 2.
 */
#include <fstream>
#include <regex>

#include "station/history.h"
#include "station/result_store.h"
#include "station/results/history_reports.h"

namespace velmora::orvisto::station {
namespace {

bool is_day(const std::string& text)
{
    static const std::regex day(R"(\d{4}-(0[1-9]|1[0-2])-(0[1-9]|[12]\d|3[01]))");
    return std::regex_match(text, day);
}

void write_report(const std::string& file, const std::string& svg)
{
    std::ofstream out(file, std::ios::binary);
    out << svg;
    // Closing flushes what is still buffered, so a full disk may show in the stream's state only
    // now. A failed open shows there too.
    out.close();
    if (!out)
        throw store_error("cannot write the report " + file);
}

}  // namespace

int show_history(const std::string& target, const history_query& query, std::ostream& out,
                 std::ostream& err)
{
    if (query.since && !is_day(*query.since)) {
        err << "orvisto-check: --since takes a day as YYYY-MM-DD, not \"" << *query.since << "\"\n";
        return 2;
    }
    try {
        const history h = read_history(*open_history_source(target), query);
        // Written before anything is printed, so a report that fails leaves out untouched.
        if (query.report)
            write_report(*query.report, history_svg(h));
        out << (query.json ? history_json(h) : history_text(h));
        return 0;
    } catch (const store_error& e) {
        err << "orvisto-check: cannot read the results: " << e.what() << "\n";
        return 2;
    }
}

}  // namespace velmora::orvisto::station
