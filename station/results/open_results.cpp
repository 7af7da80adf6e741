/*
 * Picks the results store by the form of the target: a server's address opens the server store,
 * which also gets the local path; anything else opens an SQLite store on the target itself.
 */
#include "station/result_store.h"
#include "station/results/server_link.h"
#include "station/results/sqlite_results.h"

namespace velmora::orvisto::station {

std::unique_ptr<result_store> open_results(const std::string& target, const std::string& local)
{
    try {
        if (is_server_target(target))
            return open_server_results(target, local);
        return std::make_unique<sqlite_results>(target);
    } catch (const store_error& e) {
        // A derived error leaves here as a plain store_error, so a pg_error would lose its
        // sqlstate.
        throw store_error(std::string("cannot open the results: ") + e.what());
    }
}

}  // namespace velmora::orvisto::station
