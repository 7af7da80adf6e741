#include <regex>

#include "station/results/server_link.h"

namespace velmora::orvisto::station {

results_target_kind kind_of_results_target(const std::string& target)
{
    static const std::regex settings(
        R"(\s*(host|hostaddr|port|dbname|user|password|passfile|service|sslmode|options|)"
        R"(application_name|connect_timeout|target_session_attrs)\s*=[\s\S]*)");
    // A scheme of one letter is a Windows drive.
    static const std::regex scheme(R"([A-Za-z][A-Za-z0-9+.-]+:[\s\S]*)");
    // "host = db" is a server, "postgres:/line" an unknown scheme and "C:\line.sqlite" a file,
    // since the scheme pattern needs at least two characters before the colon.
    if (target.rfind("postgresql://", 0) == 0 || target.rfind("postgres://", 0) == 0 ||
        std::regex_match(target, settings))
        return results_target_kind::server;
    return std::regex_match(target, scheme) ? results_target_kind::unknown_scheme
                                            : results_target_kind::file;
}

bool is_server_target(const std::string& target)
{
    return kind_of_results_target(target) == results_target_kind::server;
}

}  // namespace velmora::orvisto::station
