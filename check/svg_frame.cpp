/*
 * Draws the touch frame around the screen: LED markers with their numbers and captions outside,
 * reference level strips inside. place_screen() fixes the rectangle that the other functions
 * measure from, so it has to come first. spot_of() then gives an LED's place along its edge, and
 * the edge decides on which side and how far out things are drawn. The same LED index stands for a
 * sender on one side and a receiver on the opposite side.
 */
#include "check/svg_frame.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "check/findings.h"
#include "check/svg_palette.h"

namespace velmora::orvisto::check {
namespace {

constexpr double header_height = 110;
constexpr double band = 14;  // depth of an LED marker
constexpr double gap = 4;    // between the screen and the markers
constexpr double strip_cell = 6;
constexpr int label_rows = 4;
constexpr double row_height = 15;  // label rows of the top and bottom edges
constexpr double row_width = 34;   // label rows of the left and right edges
constexpr double label_size = 12;

// Centre of an LED along its edge, and the spacing of its axis.
struct spot {
    double along, pitch;
};

// Y LEDs are counted upwards from the bottom while page coordinates grow downwards, hence the
// subtraction. Dividing by the count plus one leaves a whole pitch between each corner and the
// nearest LED: 51 Y LEDs on a height of 520 have a pitch of 10, with index 0 at 510 below the top
// and index 50 at 10.
spot spot_of(const screen& s, const DeviceInfo& info, std::uint32_t index)
{
    if (index < info.y_count) {
        const double pitch = s.h / (info.y_count + 1.0);
        return {s.y + s.h - pitch * (index + 1.0), pitch};
    }
    const double pitch = s.w / (info.x_count + 1.0);
    return {s.x + pitch * (index - info.y_count + 1.0), pitch};
}

bool horizontal(edge e)
{
    return e == edge::top || e == edge::bottom;
}

// Rows of labels along one edge: a label goes to the first row where it keeps clear of
// the last label put there.
class label_rows_of_edge {
public:
    // Returns the row for a label centred at `along` that needs `extent` of room. With an extent
    // of 19, labels at 100, 110 and 125 get rows 0, 1 and 0, as the third is 25 away from the
    // first. The distance is absolute because positions fall along the Y edges and rise along the
    // X edges.
    int place(double along, double extent)
    {
        for (int row = 0; row < label_rows; ++row)
            if (std::abs(along - last[row]) >= extent) {
                last[row] = along;
                return row;
            }
        const auto oldest = std::min_element(last.begin(), last.end());
        *oldest = along;
        return static_cast<int>(oldest - last.begin());
    }

private:
    // Far enough from any page position that an unused row counts as clear.
    std::array<double, label_rows> last{-1e9, -1e9, -1e9, -1e9};
};

void draw_marker(svg_writer& svg, const screen& s, edge e, const spot& at, const std::string& fill)
{
    // Covers four fifths of the pitch so that neighbours stay apart: a pitch of 10 gives 8. The
    // limits keep crowded markers visible and sparse ones from growing beyond 12.
    const double size = std::clamp(at.pitch * 0.8, 1.0, 12.0);
    switch (e) {
    case edge::left:
        svg.rect(s.x - gap - band, at.along - size / 2, band, size, fill);
        break;
    case edge::right:
        svg.rect(s.x + s.w + gap, at.along - size / 2, band, size, fill);
        break;
    case edge::top:
        svg.rect(at.along - size / 2, s.y - gap - band, size, band, fill);
        break;
    case edge::bottom:
        svg.rect(at.along - size / 2, s.y + s.h + gap, size, band, fill);
        break;
    }
}

void draw_label(svg_writer& svg, const screen& s, edge e, const spot& at, int row,
                const std::string& text, const std::string& colour)
{
    const double out = gap + band;
    // The label's anchor point, and where its leader line from the marker ends.
    double x = at.along, y = at.along + 4, end_x = x, end_y = at.along;
    std::string anchor = "middle";
    switch (e) {
    case edge::left:
        x = s.x - out - 6 - row * row_width;
        end_x = x + 2;
        anchor = "end";
        break;
    case edge::right:
        x = s.x + s.w + out + 6 + row * row_width;
        end_x = x - 2;
        anchor = "start";
        break;
    case edge::top:
        y = s.y - out - 5 - row * row_height;
        end_y = y + 2;
        break;
    case edge::bottom:
        y = s.y + s.h + out + 14 + row * row_height;
        // The number hangs below the line here, so the line ends near the top of the digits, above
        // the baseline.
        end_y = y - 11;
        break;
    }
    // Row 0 sits right next to its marker and needs no line. Labels further out get one from the
    // marker's outer side, straight away from the screen.
    if (row > 0) {
        const double from_x = e == edge::left ? s.x - out : e == edge::right ? s.x + s.w + out : x;
        const double from_y = e == edge::top      ? s.y - out
                              : e == edge::bottom ? s.y + s.h + out
                                                  : at.along;
        svg.line(from_x, from_y, end_x, end_y, "#999999", 0.6);
    }
    svg.text(x, y, text, label_size, colour, anchor, "bold");
}

void draw_caption(svg_writer& svg, const screen& s, edge e)
{
    // Clears all label rows, used or not, so captions stay put whatever was found: 88 for the top
    // and bottom edges, 164 for the sides.
    const double reach = gap + band + 10 + label_rows * (horizontal(e) ? row_height : row_width);
    switch (e) {
    case edge::left:
        svg.text(s.x - reach - 8, s.y + s.h / 2, "Receivers, Y axis", 14, "#444", "middle",
                 "normal", -90);
        break;
    case edge::right:
        svg.text(s.x + s.w + reach + 8, s.y + s.h / 2, "Senders, Y axis", 14, "#444", "middle",
                 "normal", 90);
        break;
    case edge::top:
        svg.text(s.x, s.y - reach - 4, "Receivers, X axis", 14, "#444");
        break;
    case edge::bottom:
        svg.text(s.x, s.y + s.h + reach + 16, "Senders, X axis", 14, "#444");
        break;
    }
}

}  // namespace

screen place_screen(const DeviceInfo& info, double page_width)
{
    // Each side keeps 190 free, enough for the 172 at which the side captions stand.
    const double widest = page_width - 2 * (edge_margin + 80);
    const double tallest = 520;
    double aspect = 16.0 / 9.0;
    if (info.x_count > 0 && info.y_count > 0)
        aspect = std::clamp(static_cast<double>(info.x_count) / info.y_count, 0.8, 2.4);
    screen s;
    // The width takes the tighter of both limits and the height follows from it, which keeps the
    // aspect. On a page 1280 wide, 128 by 72 LEDs give 900 by 506.25, while equal counts give 520
    // by 520. Without counts the aspect stays 16:9, which also avoids a division by zero.
    s.w = std::min(widest, tallest * aspect);
    s.h = s.w / aspect;
    s.x = (page_width - s.w) / 2;
    s.y = header_height + edge_margin;
    return s;
}

void draw_edge(svg_writer& svg, const screen& s, const check_result& result, edge e)
{
    const bool senders = e == edge::right || e == edge::bottom;
    const std::uint32_t y_count = result.info.y_count;
    const std::uint32_t first = horizontal(e) ? y_count : 0;
    const std::uint32_t end = horizontal(e) ? y_count + result.info.x_count : y_count;
    label_rows_of_edge rows;
    svg.open_group(std::string("class=\"") + (senders ? "senders" : "receivers") + "\"");
    for (std::uint32_t index = first; index < end; ++index) {
        const led_state state =
            senders ? sender_state(result, index) : receiver_state(result, index);
        const spot at = spot_of(s, result.info, index);
        draw_marker(svg, s, e, at, colour_of(state));
        if (state != led_state::dead && state != led_state::intermittent)
            continue;
        const std::string number = std::to_string(number_of(index, y_count).number);
        // Labels spread sideways on the top and bottom edges, so the estimated text width counts
        // there: 26.5 for three digits. On the side edges only the text height matters.
        const double extent = horizontal(e) ? 7.5 * number.size() + 4 : label_size + 1;
        const std::string colour = state == led_state::dead ? colour_of(state) : "#b35900";
        draw_label(svg, s, e, at, rows.place(at.along, extent), number, colour);
    }
    svg.close_group();
    draw_caption(svg, s, e);
}

void draw_level_strips(svg_writer& svg, const screen& s, const check_result& result)
{
    const DeviceInfo& info = result.info;
    const std::uint32_t positions = result.layout.positions();
    const double depth = positions * strip_cell;
    // The grey ground is laid first and shows through wherever a cell is skipped below, which
    // marks a position without a line or level.
    svg.rect(s.x + 1, s.y + s.h - depth - 1, s.w - 2, depth, no_line_colour);
    svg.rect(s.x + s.w - depth - 1, s.y + 1, depth, s.h - 2, no_line_colour);
    svg.open_group("class=\"levels\"");
    for (std::uint32_t led = 0; led < info.x_count + info.y_count; ++led) {
        const spot at = spot_of(s, info, led);
        const fan receivers = result.layout.receivers(led);
        for (std::uint32_t p = 0; p < positions; ++p) {
            const std::uint64_t line = std::uint64_t{led} * info.x_fan_size + p;
            if (receivers[p] < 0 || line >= result.reference_levels.size())
                continue;
            const std::string fill = level_colour(result.reference_levels[line]);
            // Position 0 lies next to the sender's edge and higher positions further in. Its inset
            // of 7 makes the cell span 7 to 1 from the edge, and the last position ends flush with
            // the ground's inner side.
            const double inset = (p + 1) * strip_cell + 1;
            // Y senders belong to the right edge, X senders to the bottom one. Cells are a full
            // pitch wide, so they join into a strip. Shield LEDs are drawn too, although the level
            // summary leaves them out.
            if (led < info.y_count)
                svg.rect(s.x + s.w - inset, at.along - at.pitch / 2, strip_cell, at.pitch, fill);
            else
                svg.rect(at.along - at.pitch / 2, s.y + s.h - inset, at.pitch, strip_cell, fill);
        }
    }
    svg.close_group();
}

}  // namespace velmora::orvisto::check
