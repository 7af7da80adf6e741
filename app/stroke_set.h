#pragma once

#include <array>
#include <cstdint>
#include <map>

class wxDC;

namespace velmora::orvisto {

// The line of one touch contact: its last segment runs from (px, py) to (x, y), in screen
// pixels. `colour` has red in the low byte, green next, blue above.
struct Stroke {
    std::int32_t id = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t px = 0;
    std::int32_t py = 0;
    std::uint32_t colour = 0;
    std::int32_t width = 3;

    // Draws the last segment; leaves the context's pen as it was.
    void Draw(wxDC& dc) const;
};

// The strokes of the contacts that are down, one per contact identifier. New strokes take
// the palette's colours in turn, program-wide, whichever set or contact they belong to.
class StrokeSet {
public:
    static constexpr std::array<std::uint32_t, 7> palette{
        0x000000,  // black
        0x0000FF,  // red
        0x00FF00,  // green
        0xFF0000,  // blue
        0xFFFF00,  // cyan
        0xFF00FF,  // magenta
        0x00FFFF,  // yellow
    };

    // A contact already down keeps its stroke; the colour turn is used up all the same.
    void AddStroke(std::int32_t id, std::int32_t x, std::int32_t y);
    // Null when the contact had no stroke: its stroke begins at (x, y) instead, with the
    // next colour, and has no segment to draw yet.
    const Stroke* MoveStroke(std::int32_t id, std::int32_t x, std::int32_t y);
    void RemoveStroke(std::int32_t id);

private:
    std::map<std::int32_t, Stroke> m_strokes;
};

}  // namespace velmora::orvisto
