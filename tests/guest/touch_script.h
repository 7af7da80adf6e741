#pragma once

#include <cstddef>
#include <vector>

#include "tests/guest/touchscreen.h"

namespace velmora::orvisto::guest {

// One step of the scripted contacts: its reports, after which the fingers rest (or are
// gone) until the next step.
struct Step {
    const char* what;
    std::vector<std::vector<Contact>> reports;
    int fingersDown;  // after the step
};

// A straight piece of the drawing test's line of stroke number `stroke` (the palette's
// colour of that number), drawn by step `step` of the script.
struct Line {
    int stroke;
    int x0, y0, x1, y1;
    std::size_t step;
};

// One finger's L-shaped stroke, then two fingers at once, each its own way; the paths keep
// clear of the screens' texts.
const std::vector<Step>& Script();
// Every line the script draws in the drawing test, in the order they are drawn.
const std::vector<Line>& ScriptLines();
// The step after which both fingers of the two-finger strokes rest.
constexpr std::size_t twoFingersResting = 4;

}  // namespace velmora::orvisto::guest
