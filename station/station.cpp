#include "station/station.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <list>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

#include "check/controllers.h"
#include "station/station_line.h"
#include "station/stop_signal.h"
#include "worker/discovery.h"

namespace velmora::orvisto::station {
namespace {

// How often the station looks for frames that came or went.
constexpr std::chrono::milliseconds look_interval{100};

frame_identity identify(const std::string& path, const std::vector<controller_id>& table)
{
    frame_identity id;
    for (const auto& device : check::vendor_page_devices(table))
        if (device.path == path) {
            id.serial = device.serial;
            id.vendor_id = device.vendor_id;
            id.product_id = device.product_id;
            id.model = device.model.value_or("");
        }
    return id;
}

class station_run {
public:
    station_run(const station_settings& settings, result_store& results, std::istream& in,
                std::ostream& out, std::ostream& err)
        : settings(settings),
          results(results),
          in(in),
          out(out),
          err(err)
    {
    }

    int run(const std::function<bool()>& stopping)
    {
        while (!stopping() && !failed && !input_ended) {
            report_finished();
            say_notices();
            look_for_frames();
            wait_a_while();
        }
        wait_for_all();
        report_finished();
        const std::int64_t waiting = results.finish();
        say_notices();
        write_counts(counts, out);
        if (waiting > 0)
            out << waiting << " results wait for the results server; they go after the next start\n";
        out.flush();
        return failed ? 2 : 0;
    }

private:
    struct running_check {
        std::string path;
        std::optional<checked_frame> done;  // lock
        std::thread thread;
    };

    void look_for_frames()
    {
        const auto paths = find_controller_paths(settings.check.table);
        for (auto seen = present.begin(); seen != present.end();)
            if (std::find(paths.begin(), paths.end(), *seen) == paths.end() && !running(*seen))
                seen = present.erase(seen);
            else
                ++seen;
        for (const std::string& path : paths) {
            if (present.count(path) != 0)
                continue;
            if (settings.ask_serial && !checks.empty())
                return;
            plugged_frame frame{path, identify(path, settings.check.table)};
            if (settings.ask_serial && !read_barcode(frame.identity.barcode))
                return;
            present.insert(path);
            start(std::move(frame));
        }
    }

    bool read_barcode(std::string& barcode)
    {
        while (std::getline(in, barcode))
            if (barcode.erase(barcode.find_last_not_of(" \t\r") + 1); !barcode.empty())
                return true;
        input_ended = true;
        return false;
    }

    bool running(const std::string& path) const
    {
        return std::any_of(checks.begin(), checks.end(),
                           [&](const running_check& check) { return check.path == path; });
    }

    void start(plugged_frame frame)
    {
        running_check& check = checks.emplace_back();
        check.path = frame.path;
        check.thread = thread_without_stop_signals([this, &check, frame = std::move(frame)] {
            checked_frame checked = check_frame(frame, settings.check);
            const std::lock_guard<std::mutex> hold(lock);
            check.done = std::move(checked);
            finished.notify_one();
        });
    }

    void wait_a_while()
    {
        std::unique_lock<std::mutex> hold(lock);
        finished.wait_for(hold, look_interval, [this] {
            return std::any_of(checks.begin(), checks.end(),
                               [](const running_check& check) { return check.done.has_value(); });
        });
    }

    void wait_for_all()
    {
        std::unique_lock<std::mutex> hold(lock);
        finished.wait(hold, [this] {
            return std::all_of(checks.begin(), checks.end(),
                               [](const running_check& check) { return check.done.has_value(); });
        });
    }

    void report_finished()
    {
        std::list<running_check> ended;
        {
            const std::lock_guard<std::mutex> hold(lock);
            for (auto check = checks.begin(); check != checks.end();) {
                const auto next = std::next(check);
                if (check->done)
                    ended.splice(ended.end(), checks, check);
                check = next;
            }
        }
        for (running_check& check : ended) {
            check.thread.join();
            report(*check.done);
        }
    }

    // Kept before it is shown: a verdict on the screen is a verdict kept, whatever ends
    // the station after.
    void report(const checked_frame& checked)
    {
        counts.add(checked.record.outcome);
        std::string not_kept;
        try {
            results.store(checked.record);
        } catch (const store_error& e) {
            not_kept = e.what();
        }
        out << station_line(checked) << "\n";
        out.flush();
        if (!not_kept.empty())
            fail(not_kept + "; the result above is not kept");
        if (checked.recording_lost)
            fail("cannot write the recording of this NG frame into " + settings.check.recordings);
    }

    void say_notices()
    {
        for (const std::string& notice : results.take_notices())
            err << "orvisto-check: " << notice << "\n";
        err.flush();
    }

    void fail(const std::string& message)
    {
        err << "orvisto-check: " << message << "\n";
        failed = true;
    }

    const station_settings& settings;
    result_store& results;
    std::istream& in;
    std::ostream& out;
    std::ostream& err;

    std::set<std::string> present;  // checked or being checked, and not unplugged since
    run_counts counts;
    bool failed = false;
    bool input_ended = false;

    std::mutex lock;
    std::condition_variable finished;
    std::list<running_check> checks;  // the list itself changes on this thread only
};

}  // namespace

int run_station(const station_settings& settings, result_store& results, std::istream& in,
                std::ostream& out, std::ostream& err, const std::function<bool()>& stopping)
{
    return station_run(settings, results, in, out, err).run(stopping);
}

}  // namespace velmora::orvisto::station
