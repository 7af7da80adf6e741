/*
 * Holds what the demo's command line asks for; `kind` tells the caller whether to run with
 * `options` or to answer and exit.
 */
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "app/display_options.h"
#include "sim/frame_description.h"

namespace velmora::orvisto {

struct DemoOptions {
    sim::frame_description frame = sim::demo_frame();
    // Unset, the frame is simply added once and no plug cycle runs.
    std::optional<std::chrono::duration<double>> unplugEvery;
    WindowArguments window;
};

struct DemoCommand {
    enum Kind { Run, Help, Version, UsageError } kind = Run;
    DemoOptions options;
    std::string error;  // for UsageError
};

DemoCommand ParseDemoOptions(int argc, const char* const* argv);
std::string DemoUsage();

}  // namespace velmora::orvisto
