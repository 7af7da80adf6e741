/*
 * Runs a thread that alternately adds a frame to a source and unplugs it, starting with an add as
 * soon as the object is built.
 */
#include "sim/plug_cycle.h"

#include <utility>

namespace sim {

plug_cycle::plug_cycle(source& into, frame_description description,
                       std::chrono::duration<double> period)
    : into(into),
      description(std::move(description)),
      period(period),
      thread([this] { run(); })
{
}

plug_cycle::~plug_cycle()
{
    {
        std::lock_guard<std::mutex> hold(lock);
        // Set under the lock so that the notification cannot slip between the thread's check and
        // its wait.
        stopping = true;
    }
    wake.notify_all();
    thread.join();
}

void plug_cycle::run()
{
    std::unique_lock<std::mutex> hold(lock);
    do {
        if (plugged) {
            plugged->unplug();
            plugged.reset();
        } else {
            plugged = into.add(description);
        }
    } while (!wake.wait_for(hold, period, [this] { return stopping; }));
    if (plugged)
        plugged->unplug();
}

}  // namespace sim
