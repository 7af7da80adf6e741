#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <vector>

#include "station/result_store.h"

namespace stationtest {

// Keeps the records in memory; refuses every record from the `refuse_from`-th (0-based) on,
// as a store that has gone wrong.
class memory_store : public velmora::orvisto::station::result_store {
public:
    void store(const velmora::orvisto::station::check_record& record) override
    {
        std::lock_guard<std::mutex> hold(lock);
        if (refuse_from && offered++ >= *refuse_from)
            throw velmora::orvisto::station::store_error("the results file is full");
        kept.push_back(record);
        changed.notify_all();
    }

    // Waits, generously, for `count` records; false on a hang.
    bool wait_for(std::size_t count)
    {
        std::unique_lock<std::mutex> hold(lock);
        return changed.wait_for(hold, std::chrono::seconds(30),
                                [&] { return kept.size() >= count; });
    }

    std::vector<velmora::orvisto::station::check_record> records()
    {
        std::lock_guard<std::mutex> hold(lock);
        return kept;
    }

    std::optional<std::size_t> refuse_from;

private:
    std::mutex lock;
    std::condition_variable changed;
    std::vector<velmora::orvisto::station::check_record> kept;
    std::size_t offered = 0;
};

}  // namespace stationtest
