#pragma once

#include <string>
#include <vector>

#include "sim/frame_description.h"

namespace sim {

// Descriptions of frame models, one per kind of controller the host must handle. Each
// has its own path. demo_frame() is declared in sim/frame_description.h.
frame_description healthy_frame();    // the demo's geometry, every line lit
frame_description level43_frame();    // oldest protocol: plain frames, geometry from command 16
frame_description level44_frame();    // run-length frames, fans as of version 2.0.2.0
frame_description level50_frame();    // scan mode set through command 18, plain frames
frame_description symmetric_frame();  // level 60 with a version before stepped fans
frame_description fan5_frame();       // level 60, five lines per LED
frame_description fan6_frame();       // level 60, six lines per LED, asymmetric fan
frame_description large_frame();      // 200 x 120 LEDs: long messages, streamed fragments

struct named_frame {
    std::string name;
    frame_description description;
};
// Every preset above and demo_frame(), for tests that run against each model.
std::vector<named_frame> preset_frames();

}  // namespace sim
