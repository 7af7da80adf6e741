#pragma once

#include <mutex>

#include "protocol/controller.h"

namespace velmora::orvisto {

// Where a stop request from another thread reaches the controller that the worker thread
// holds: from the moment its channel exists, while it is still being opened and
// described, until it is closed. A stop ends the request or event read under way and
// fails every later one at once, whatever the controller does.
class controller_slot {
public:
    // ControllerOpen in its two steps, with the channel in the slot in between; null when
    // the controller cannot be opened or refuses.
    Controller* open(const char* path);
    // Stops the scan and closes a controller that open gave.
    void close(Controller* controller);
    // Any thread, at any time; open and close may still follow.
    void stop();

private:
    void hold(Channel* channel);

    std::mutex lock;
    Channel* held = nullptr;
    bool stopped = false;
};

}  // namespace velmora::orvisto
