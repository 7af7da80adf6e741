#pragma once

#include <chrono>
#include <functional>
#include <vector>

namespace velmora::orvisto {

class Frame;

// Runs the toolkit's events until `done` holds or `limit` has passed; returns `done()`.
bool RunUntil(const std::function<bool()>& done,
              std::chrono::steady_clock::duration limit = std::chrono::seconds(20));

// Runs the program's own main loop until `done` holds, looked at every 10 ms.
void RunMainLoopUntil(const std::function<bool()>& done);

// The program's main window, shown and covering the screen; null if it never did.
Frame* ShowMainWindow();

// Prints the median and the 99th percentile of `latency` (ms) under `what` and `scenario`.
// Returns 1 when fewer than `expected` events were seen, 0 otherwise.
int PrintLatency(const char* what, const char* scenario, std::vector<double> latency, int expected);

// main() of a latency benchmark: the toolkit set up around `measure`, whose result is the
// exit status. Xlib is made ready for the screen-reading thread's connection.
int RunLatencyBenchmark(int argc, char** argv, const std::function<int()>& measure);

}  // namespace velmora::orvisto
