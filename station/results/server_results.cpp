/*
 * Keeps a check in the local SQLite file first, then wakes a sender that passes it on to the
 * server. The sender's messages gather in a list under a lock until take_notices collects them.
 */
#include "station/results/server_results.h"

#include "station/results/server_link.h"

namespace velmora::orvisto::station {
namespace {

std::string checked_address(const std::string& target)
{
    check_server_address(target);
    return target;
}

}  // namespace

// The local file is opened before the address is checked. The sender is declared last, so the lock
// and the list its callback uses exist before it and outlive it.
server_results::server_results(const std::string& target, const std::string& local,
                               const sender_settings& settings)
    : local(local),
      sender(checked_address(target), local, settings, [this](const std::string& message) {
          const std::lock_guard<std::mutex> hold(lock);
          notices.push_back(message);
      })
{
}

void server_results::store(const check_record& record)
{
    // When this throws, the sender is not woken: there is no new row to send.
    local.store(record);
    sender.wake();
}

std::vector<std::string> server_results::take_notices()
{
    std::vector<std::string> taken;
    const std::lock_guard<std::mutex> hold(lock);
    taken.swap(notices);
    return taken;
}

std::int64_t server_results::finish()
{
    return sender.finish();
}

std::unique_ptr<result_store> open_server_results(const std::string& target,
                                                  const std::string& local)
{
    return std::make_unique<server_results>(target, local);
}

}  // namespace velmora::orvisto::station
