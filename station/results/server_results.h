#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "station/result_store.h"
#include "station/results/result_sender.h"
#include "station/results/sqlite_results.h"

namespace velmora::orvisto::station {

// Results kept in the local SQLite file, and sent on to the server behind the station's
// back: a row counts as sent once the server has committed it, and a row the server has
// already (a send cut short after its commit) is not added again.
class server_results : public result_store {
public:
    // Throws a store_error for a server address that is not valid or holds a password,
    // and for a local file that cannot be used.
    server_results(const std::string& target, const std::string& local,
                   const sender_settings& settings = {});

    void store(const check_record& record) override;
    std::vector<std::string> take_notices() override;
    std::int64_t finish() override;

private:
    sqlite_results local;
    std::mutex lock;
    std::vector<std::string> notices;  // lock
    result_sender sender;
};

}  // namespace velmora::orvisto::station
