/*
 * Runs the station on a thread of its own against virtual frames and hands its output and exit
 * status to the test. The constructor prepares settings and folders, start() launches the thread,
 * and stop() or finish() joins it. Only after that join are `out`, `err` and the status filled in.
 */
#include "tests/station/station_fixture.h"

#include <filesystem>

#include "tests/support/test_folder.h"

namespace stationtest {

station_test::station_test() : folder(orvisto_test::new_test_folder("orvisto-station-test"))
{
    orvisto_test::hold_locks_in(folder);
    settings.check.table = {{0x1209, 0x0001, "Virtual frame"}};
    settings.check.limits = {10, 20};
    settings.check.station_name = "line-1";
    settings.check.recordings = folder + "/recordings";
    std::filesystem::create_directory(settings.check.recordings);
}

station_test::~station_test()
{
    // A test that left early may still have its station running, and destroying a joinable
    // std::thread would terminate the process.
    if (running.joinable())
        stop();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

std::optional<std::string> handed_input::next_line(const std::function<bool()>& give_up)
{
    // Counted before the first look at the queue, so a test that sees the count rise knows the
    // station has asked for a line.
    ++waits_;
    for (;;) {
        {
            std::unique_lock<std::mutex> hold(lock);
            if (!lines.empty()) {
                std::string line = std::move(lines.front());
                lines.pop_front();
                // Released before the callback, which could otherwise not call hand() without
                // locking the same mutex twice.
                hold.unlock();
                if (on_take)
                    on_take();
                return line;
            }
        }
        // Asked only when the queue is empty: a line already handed over is taken even if the
        // station is giving up.
        if (give_up())
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void handed_input::hand(std::string line)
{
    const std::lock_guard<std::mutex> hold(lock);
    lines.push_back(std::move(line));
}

void station_test::start(std::string text)
{
    input.str(std::move(text));
    start(lines);
}

void station_test::start(velmora::orvisto::station::technician_input& technician)
{
    running = std::thread([this, &technician] {
        status =
            velmora::orvisto::station::run_station(settings, *results, technician, out_stream,
                                                   err_stream, [this] { return stopping.load(); });
        // Set after the status, once run_station has returned; the thread still has to be joined.
        done = true;
    });
}

int station_test::stop()
{
    stopping = true;
    return finish();
}

int station_test::finish()
{
    // The streams and the status have no lock of their own, so they are read only once the thread
    // has ended.
    running.join();
    out = out_stream.str();
    err = err_stream.str();
    return status;
}

sim::frame_description station_test::frame(int number, const std::string& serial)
{
    sim::frame_description d = sim::demo_frame();
    // The number alone makes the path, so two frames with the same number share one, as a swap at
    // the same port needs.
    d.path = "sim:frame" + std::to_string(number);
    d.serial = serial;
    return d;
}

std::shared_ptr<sim::touch_frame> station_test::plug(const sim::frame_description& description)
{
    return source.get().add(description);
}

std::vector<std::string> station_test::recordings() const
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(settings.check.recordings))
        names.push_back(entry.path().filename().string());
    return names;
}

}  // namespace stationtest
