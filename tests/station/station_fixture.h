#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "sim/frame_description.h"
#include "sim/source.h"
#include "station/station.h"
#include "tests/station/memory_store.h"

namespace stationtest {

// The technician's lines as they are handed over, one by one, while the station waits for
// them, as a barcode scanner types them.
class handed_input : public velmora::orvisto::station::technician_input {
public:
    std::optional<std::string> next_line(const std::function<bool()>& give_up) override;
    bool ended() const override { return false; }

    void hand(std::string line);
    // How many waits for a line have begun.
    int waits() const { return waits_.load(); }
    // Runs as a line is taken, before the station has it.
    std::function<void()> on_take;

private:
    std::mutex lock;
    std::deque<std::string> lines;  // lock
    std::atomic<int> waits_{0};
};

// The station run in-process on a thread of its own, against virtual frames, with its lock
// files and recordings in a folder of its own.
class station_test : public testing::Test {
protected:
    station_test();
    ~station_test() override;

    // Starts the station; it runs until stop() (or until it ends by itself).
    void start(std::string input = "");
    void start(velmora::orvisto::station::technician_input& technician);
    // Asks it to stop and waits for it: its exit status.
    int stop();
    // Waits for it to end by itself.
    int finish();
    bool ended() const { return done.load(); }

    // A virtual frame (the demo's, NG) at its own path, with `serial` as its HID serial.
    static sim::frame_description frame(int number, const std::string& serial);
    std::shared_ptr<sim::touch_frame> plug(const sim::frame_description& description);
    // The files in the recordings folder.
    std::vector<std::string> recordings() const;

    std::string folder;
    velmora::orvisto::station::station_settings settings;
    memory_store store;
    // Where the station keeps its checks: `store` unless a test gives it another.
    velmora::orvisto::station::result_store* results = &store;
    sim::scoped_source source;
    std::string out, err;

private:
    std::istringstream input;
    velmora::orvisto::station::stream_input lines{input};
    std::ostringstream out_stream, err_stream;
    std::atomic<bool> stopping{false};
    std::atomic<bool> done{false};
    int status = -1;
    std::thread running;
};

}  // namespace stationtest
