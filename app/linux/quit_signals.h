#pragma once

namespace velmora::orvisto {

// From now on SIGINT and SIGTERM close the top window as Escape does. GLib turns each
// signal into an event of the main loop, so no toolkit call runs in a signal handler.
void CloseOnQuitSignals();

}  // namespace velmora::orvisto
