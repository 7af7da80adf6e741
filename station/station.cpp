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
#include "station/technician_input.h"

namespace velmora::orvisto::station {
namespace {

// How often the station looks for frames that came or went.
constexpr std::chrono::milliseconds look_interval{100};

// The supported controllers present, in the system's order, from one listing: a frame's
// identity and plug are never those of another frame that came at its path meanwhile.
std::vector<plugged_frame> present_frames(const std::vector<controller_id>& table)
{
    std::vector<plugged_frame> frames;
    for (const auto& device : check::vendor_page_devices(table)) {
        if (device.open_error != 0 || !device.model)
            continue;
        plugged_frame& frame = frames.emplace_back();
        frame.path = device.path;
        frame.instance = device.instance;
        frame.identity.serial = device.serial;
        frame.identity.vendor_id = device.vendor_id;
        frame.identity.product_id = device.product_id;
        frame.identity.model = *device.model;
    }
    return frames;
}

bool listed(const std::vector<plugged_frame>& frames, const std::string& instance)
{
    return std::any_of(frames.begin(), frames.end(),
                       [&](const plugged_frame& frame) { return frame.instance == instance; });
}

class station_run {
public:
    station_run(const station_settings& settings, result_store& results, technician_input& in,
                std::ostream& out, std::ostream& err, const std::function<bool()>& stopping)
        : settings(settings),
          results(results),
          in(in),
          out(out),
          err(err),
          stopping(stopping)
    {
    }

    int run()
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
            out << waiting
                << " results wait for the results server; they go after the next start\n";
        out.flush();
        return failed ? 2 : 0;
    }

private:
    struct running_check {
        std::string path, instance;
        std::optional<checked_frame> done;  // lock
        std::thread thread;
    };

    // A frame is told from an earlier one at its path by its instance, so that a swap
    // between two looks, or during a check, is seen. The new frame waits until the check at
    // its path has ended: two checks never claim one path.
    void look_for_frames()
    {
        const auto frames = present_frames(settings.check.table);
        for (auto seen = checked.begin(); seen != checked.end();)
            seen = listed(frames, *seen) || running_instance(*seen) ? std::next(seen)
                                                                    : checked.erase(seen);
        for (const plugged_frame& frame : frames) {
            if (checked.count(frame.instance) != 0 || running(frame.path))
                continue;
            if (!settings.ask_serial) {
                checked.insert(frame.instance);
                start(frame);
            } else if (checks.empty()) {
                ask_and_start(frame);
                return;
            }
        }
    }

    // One frame at a time, under the barcode read for it. A frame that goes while the
    // station waits takes no barcode: the next line is the next frame's.
    void ask_and_start(plugged_frame frame)
    {
        const auto gone = [&] {
            return !listed(present_frames(settings.check.table), frame.instance);
        };
        const auto barcode = read_barcode([&] { return stopping() || gone(); });
        if (!barcode)
            return;
        frame.identity.barcode = *barcode;
        checked.insert(frame.instance);
        if (gone())
            report(unplugged_before_check(frame, settings.check));
        else
            start(std::move(frame));
    }

    std::optional<std::string> read_barcode(const std::function<bool()>& give_up)
    {
        while (auto line = in.next_line(give_up))
            if (line->erase(line->find_last_not_of(" \t\r") + 1); !line->empty())
                return line;
        input_ended = in.ended();
        return std::nullopt;
    }

    bool running(const std::string& path) const
    {
        return std::any_of(checks.begin(), checks.end(),
                           [&](const running_check& check) { return check.path == path; });
    }

    bool running_instance(const std::string& instance) const
    {
        return std::any_of(checks.begin(), checks.end(),
                           [&](const running_check& check) { return check.instance == instance; });
    }

    void start(plugged_frame frame)
    {
        running_check& check = checks.emplace_back();
        check.path = frame.path;
        check.instance = frame.instance;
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
    technician_input& in;
    std::ostream& out;
    std::ostream& err;
    const std::function<bool()>& stopping;

    std::set<std::string> checked;  // instances checked or being checked, and still there
    run_counts counts;
    bool failed = false;
    bool input_ended = false;

    std::mutex lock;
    std::condition_variable finished;
    std::list<running_check> checks;  // the list itself changes on this thread only
};

}  // namespace

int run_station(const station_settings& settings, result_store& results, technician_input& in,
                std::ostream& out, std::ostream& err, const std::function<bool()>& stopping)
{
    return station_run(settings, results, in, out, err, stopping).run();
}

}  // namespace velmora::orvisto::station
