#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "sim/frame_description.h"
#include "sim/source.h"
#include "sim/touch_frame.h"

namespace sim {

// A frame that is plugged into a source, unplugged after `period`, plugged in again (as a
// new device) after another `period`, and so on until destruction, which leaves it
// unplugged.
class plug_cycle {
public:
    plug_cycle(source& into, frame_description description, std::chrono::duration<double> period);
    ~plug_cycle();
    plug_cycle(const plug_cycle&) = delete;
    plug_cycle& operator=(const plug_cycle&) = delete;

private:
    void run();

    source& into;
    const frame_description description;
    const std::chrono::duration<double> period;
    std::mutex lock;
    std::condition_variable wake;
    bool stopping = false;
    std::shared_ptr<touch_frame> plugged;  // cycle thread only
    std::thread thread;                    // last: starts once every field above is ready
};

}  // namespace sim
