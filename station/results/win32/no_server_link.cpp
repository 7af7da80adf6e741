/*
 * Stands in for the server link where there is none: opening results or history on a server throws
 * a store_error that says so.
 */
#include "station/results/server_link.h"

namespace velmora::orvisto::station {
namespace {

// Being noreturn, it lets its callers end without a return value.
[[noreturn]] void no_server()
{
    throw store_error(
        "this build keeps its results in SQLite files only: the link to a PostgreSQL server "
        "is in the Linux build");
}

}  // namespace

std::unique_ptr<result_store> open_server_results(const std::string&, const std::string&)
{
    no_server();
}

std::unique_ptr<history_source> open_server_history(const std::string&)
{
    no_server();
}

}  // namespace velmora::orvisto::station
