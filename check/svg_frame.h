#pragma once

#include "check/result.h"
#include "check/svg_writer.h"

namespace velmora::orvisto::check {

// The screen's rectangle on the page; the LEDs sit just outside it.
struct screen {
    double x = 0, y = 0, w = 0, h = 0;
};

// Room outside the screen for LED markers, their numbers and the edge's caption.
constexpr double edge_margin = 110;

// Sized by the counts of LEDs (equal pitch on both axes), below a header.
screen place_screen(const DeviceInfo& info, double page_width);

enum class edge { left, top, right, bottom };  // receivers Y, receivers X, senders Y, senders X

// One marker per LED of the edge in the colour of its state; dead and intermittent LEDs
// numbered, the numbers stacked outwards where they would overlap.
void draw_edge(svg_writer& svg, const screen& s, const check_result& result, edge e);

// Per sender LED one cell per fan position, coloured by its line's reference level, along
// the inside of the sender edges.
void draw_level_strips(svg_writer& svg, const screen& s, const check_result& result);

}  // namespace velmora::orvisto::check
