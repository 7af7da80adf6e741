/*
 * Moves rows from the local results file to the server on one background thread. In a round,
 * send_batch connects if need be, reads unsent rows, sends them in one transaction and then marks
 * them as sent; run goes on at once, waits for wake or backs off, depending on the outcome. A row
 * can be sent twice but is stored once, because the inserts skip keys that exist. The lock guards
 * the flags shared with the caller, while the retry time and the state of the trouble messages
 * belong to the sender's thread once it runs.
 */
#include "station/results/result_sender.h"

#include <algorithm>
#include <random>

#include "station/results/record_fields.h"
#include "station/results/server_schema.h"

namespace velmora::orvisto::station {
namespace {

// Parameters of one statement: the protocol counts them in 16 bits.
constexpr std::size_t most_parameters = 60000;

// The values must lie row after row, since insert_sql numbers its parameters that way.
std::vector<field> flattened(const std::vector<std::vector<field>>& rows)
{
    std::vector<field> values;
    for (const auto& row : rows)
        values.insert(values.end(), row.begin(), row.end());
    return values;
}

void insert_rows(pg_db& server, const char* table, const std::vector<column>& key,
                 const std::vector<column>& columns, const std::vector<std::vector<field>>& rows)
{
    // A check has 3 + 26 = 29 values, so up to 60000 / 29 = 2068 go into one statement; an LED row
    // has 6, which allows 10000.
    const std::size_t per_statement = most_parameters / (key.size() + columns.size());
    // With no rows the loop does not run, so a batch without bad LEDs sends no statement for leds.
    for (std::size_t first = 0; first < rows.size(); first += per_statement) {
        const std::vector<std::vector<field>> part(
            rows.begin() + static_cast<std::ptrdiff_t>(first),
            rows.begin() +
                static_cast<std::ptrdiff_t>(std::min(rows.size(), first + per_statement)));
        // Rows the server already has, from a batch whose commit went unconfirmed, are skipped
        // instead of failing the whole batch.
        server.exec(insert_sql(table, key, columns, part.size(), " ON CONFLICT DO NOTHING"),
                    flattened(part));
    }
}

std::chrono::milliseconds jittered(std::chrono::milliseconds time)
{
    // Stations that lost the server together do not all come back at the same moment.
    static thread_local std::mt19937 random{std::random_device{}()};
    // Between half and the full time: 8000 ms becomes 4000 to 8000 ms.
    return std::chrono::milliseconds(
        static_cast<std::int64_t>(std::uniform_real_distribution<double>(0.5, 1.0)(random) *
                                  static_cast<double>(time.count())));
}

std::string minutes_text(std::chrono::steady_clock::duration time)
{
    // Whole minutes, cut off: 5 minutes 59 seconds reads as "5 minutes".
    const auto minutes = std::chrono::duration_cast<std::chrono::minutes>(time).count();
    return minutes == 1 ? "a minute" : std::to_string(minutes) + " minutes";
}

}  // namespace

bool worth_waiting(const std::string& sqlstate)
{
    // The first two characters are the code's class, so 53300 matches by its class, while of class
    // 57 only the listed codes count. An empty code means no word from the server. 28P01 matches
    // nothing here and is a refusal.
    const std::string kind = sqlstate.substr(0, 2);
    return sqlstate.empty() || kind == "08" || kind == "53" || kind == "40" || kind == "58" ||
           sqlstate == "57P01" || sqlstate == "57P02" || sqlstate == "57P03" ||
           sqlstate == "57014" || sqlstate == "55P03";
}

result_sender::result_sender(std::string target, const std::string& local, sender_settings settings,
                             std::function<void(const std::string&)> notice)
    : target(std::move(target)),
      local(local),
      settings(settings),
      notice(std::move(notice)),
      retry(settings.first_retry)
{
    // Replaces whatever stop the caller set, and must come before the thread starts, since the
    // thread copies these limits into its connections.
    this->settings.limits.stop = &abandon;
    thread = std::thread([this] { run(); });
}

result_sender::~result_sender()
{
    finish();
}

void result_sender::wake()
{
    const std::lock_guard<std::mutex> hold(lock);
    // The flag outlasts the notification, so a row kept while a batch is under way is not missed:
    // the next idle returns at once.
    woken = true;
    changed.notify_all();
}

std::int64_t result_sender::finish()
{
    // A second call, as from the destructor after an explicit finish, finds the thread joined and
    // just counts.
    if (thread.joinable()) {
        std::unique_lock<std::mutex> hold(lock);
        // Stopping ends the waits in idle and pause, but batches that succeed still follow one
        // another until no rows are left or the allowance is over.
        stopping = true;
        changed.notify_all();
        changed.wait_for(hold, settings.stop_allowance, [this] { return done; });
        // Now a wait on the server ends too, as pg_db::wait looks at this flag between its slices.
        abandon = true;
        changed.notify_all();
        // run takes the lock to set done, so joining while holding it would hang.
        hold.unlock();
        thread.join();
    }
    try {
        return local.unsent_count();
    } catch (const store_error&) {
        // The count could not be read; -1 keeps that apart from 0, nothing waiting.
        return -1;
    }
}

void result_sender::run()
{
    std::unique_ptr<pg_db> server;
    for (;;) {
        const attempt outcome = send_batch(server);
        // More rows may be waiting than one batch holds, so the next is tried without a pause.
        if (outcome == attempt::sent && !abandon)
            continue;
        if (outcome == attempt::idle && idle())
            continue;
        // With the default settings the time before jitter goes 1, 2, 4, 8, 16, 32 and then 60
        // seconds. A pause cut short by a stop ends the loop instead.
        if (outcome == attempt::failed && pause(jittered(retry))) {
            retry = std::min(retry * 2, settings.longest_retry);
            continue;
        }
        break;
    }
    const std::lock_guard<std::mutex> hold(lock);
    done = true;
    changed.notify_all();
}

// One batch; the server is dropped on any failure. Connects even with nothing to send, so
// that a server that refuses the station is said at its start.
result_sender::attempt result_sender::send_batch(std::unique_ptr<pg_db>& server)
{
    try {
        if (!server) {
            server = std::make_unique<pg_db>(target, settings.limits);
            prepare_server_schema(*server);
        }
        const std::vector<pending_row> rows = local.unsent(settings.batch);
        if (rows.empty())
            return attempt::idle;
        send(*server, rows);
        // Marked only after the commit: should the connection or the program fail in between, the
        // rows are sent again rather than lost.
        local.mark_sent(rows);
    } catch (const schema_refused& e) {
        return failed(server, e, false);
    } catch (const pg_error& e) {
        return failed(server, e, worth_waiting(e.sqlstate));
    } catch (const store_error& e) {
        // Trouble with the local file ends up here as well, and is said at once like a refusal.
        return failed(server, e, false);
    }
    retry = settings.first_retry;
    if (!last_said.empty())
        notice("the results server takes the results again");
    last_said.clear();
    away_since = {};
    return attempt::sent;
}

void result_sender::send(pg_db& server, const std::vector<pending_row>& rows)
{
    std::vector<std::vector<field>> checks, leds;
    for (const pending_row& row : rows) {
        checks.push_back(row.check);
        for (const auto& led : row.leds) {
            // The check's id goes first, as led_key and the numbering of insert_sql expect.
            leds.push_back({row.id});
            leds.back().insert(leds.back().end(), led.begin(), led.end());
        }
    }
    // checks go before leds because of the foreign key. An exception in between needs no ROLLBACK:
    // failed drops the connection, and the server then undoes the open transaction.
    server.exec("BEGIN");
    insert_rows(server, "checks", check_key(), check_columns(), checks);
    insert_rows(server, "leds", led_key(), led_columns(), leds);
    server.exec("COMMIT");
}

result_sender::attempt result_sender::failed(std::unique_ptr<pg_db>& server,
                                             const store_error& error, bool worth_waiting)
{
    // The connection may be broken or in the middle of a transaction, so the next attempt starts
    // with a new one.
    server.reset();
    // Once abandoned, the failure comes from the stop itself or no longer matters, so the
    // technician hears nothing.
    if (!abandon)
        trouble(error, worth_waiting);
    return attempt::failed;
}

// A refusal is said at once and again at intervals; a server that is only away is said
// once it has been away a while.
void result_sender::trouble(const store_error& error, bool worth_waiting)
{
    const auto now = clock::now();
    // The zero time point stands for not being away; the first failure sets it, and later ones
    // leave it until a batch is taken.
    if (away_since == clock::time_point{})
        away_since = now;
    const bool repeat_due = last_said.empty() || now - said_at >= settings.repeat;
    // With the default times, a server that is away is said at the first failure after 5 minutes,
    // then about every 10. A refusal is said at once, and sooner than 10 minutes again only if its
    // text changes.
    const bool due = worth_waiting ? now - away_since >= settings.quiet_wait && repeat_due
                                   : error.what() != last_said || repeat_due;
    if (!due)
        return;
    std::int64_t waiting = 0;
    try {
        waiting = local.unsent_count();
    } catch (const store_error&) {
    }
    notice((worth_waiting ? "the results server has not taken results for " +
                                minutes_text(now - away_since) + " (" + error.what() + ")"
                          : std::string(error.what())) +
           "; " + std::to_string(waiting) +
           " results wait in the local file and go to the server once it takes them");
    // Being set, this also makes send_batch tell the technician when results are taken again.
    last_said = error.what();
    said_at = now;
}

// Waits for a new row; false once the sending is to end.
bool result_sender::idle()
{
    std::unique_lock<std::mutex> hold(lock);
    changed.wait(hold, [this] { return woken || stopping; });
    woken = false;
    return !stopping;
}

// Waits `time` for the server to come back; false once the sending is to end.
bool result_sender::pause(std::chrono::milliseconds time)
{
    std::unique_lock<std::mutex> hold(lock);
    // wait_for gives the predicate's value, so running out of time returns true here. The
    // predicate leaves out woken, so a new row does not cut the back-off short.
    return !changed.wait_for(hold, time, [this] { return stopping; });
}

}  // namespace velmora::orvisto::station
