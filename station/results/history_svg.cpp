/*
 * Draws the history as one SVG page, the yield chart on top and a block per model below it. The
 * writer takes the page height at the start, so heights are added up before anything is drawn, and
 * the height functions have to agree with where the drawing functions end. `top` carries the
 * position from one block to the next. In SVG y grows downwards, so a higher yield or Y position
 * has a smaller y.
 */
#include <algorithm>

#include "check/format.h"
#include "check/svg_frame.h"
#include "check/svg_palette.h"
#include "check/svg_writer.h"
#include "station/results/history_reports.h"

namespace velmora::orvisto::station {
namespace {

using check::led_state;
using check::screen;
using check::svg_writer;

constexpr double page_width = 1280;
// The plot spans x 80 to 1200 and y 80 to 300, the axis being at 300.
constexpr double chart_top = 80, chart_height = 220, chart_left = 80;
constexpr double chart_width = page_width - 2 * chart_left;
// `band` is how far an LED mark reaches outwards, `gap` the space between it and the frame's edge.
constexpr double band = 14, gap = 4;

double yield_chart_end(std::size_t days)
{
    // With days, more room is left under the axis for their slanted labels: the chart ends at 390
    // instead of 330.
    return chart_top + chart_height + (days > 0 ? 90 : 30);
}

const std::string first_pass_colour = "#a8d8b2";

void draw_legend(svg_writer& svg)
{
    const double x = chart_left + chart_width - 220, y = 30;
    svg.rect(x, y, 14, 14, first_pass_colour);
    svg.text(x + 20, y + 12, "first pass", 13, "#444");
    svg.rect(x + 110, y, 14, 14, check::colour_of(led_state::working));
    svg.text(x + 130, y + 12, "final", 13, "#444");
}

void draw_bar(svg_writer& svg, double x, double width, double share, const std::string& fill)
{
    // Bars stand on the axis and grow upwards: a share of 0.5 is 110 high, from y 190 to 300.
    const double h = chart_height * share;
    svg.rect(x, chart_top + chart_height - h, width, h, fill);
    svg.text(x + width / 2, chart_top + chart_height - h - 6,
             check::fixed_text(100 * share, 0) + "%", 11, "#222", "middle");
}

void draw_yield_chart(svg_writer& svg, const history& h)
{
    svg.text(24, 40, "Yield per day (" + days_zone_text(h) + ")", 26, "#222", "start", "bold");
    svg.line(chart_left, chart_top + chart_height, chart_left + chart_width,
             chart_top + chart_height, "#444");
    for (int percent = 0; percent <= 100; percent += 25) {
        const double y = chart_top + chart_height * (1 - percent / 100.0);
        svg.line(chart_left, y, chart_left + chart_width, y, "#dddddd", 0.6);
        svg.text(chart_left - 8, y + 5, std::to_string(percent) + "%", 12, "#444", "end");
    }
    if (h.days.empty()) {
        svg.text(chart_left + chart_width / 2, chart_top + chart_height / 2, "no checks", 15,
                 "#444", "middle");
        return;
    }
    draw_legend(svg);
    // Each day has an equal slot and its two bars meet at the slot's centre. Ten days give slots
    // of 112 and bars at the limit of 28; forty give slots of 28 and bars of 11.2. The return
    // above keeps this from dividing by zero.
    const double slot = chart_width / h.days.size();
    const double width = std::min(28.0, slot * 0.4);
    svg.open_group("class=\"yield\"");
    for (std::size_t i = 0; i < h.days.size(); ++i) {
        const frame_counts& d = h.days[i];
        const double x = chart_left + slot * (i + 0.5);
        // A day with only interrupted checks gets a dash, as bars at 0% would say that its frames
        // failed.
        if (d.has_yield()) {
            draw_bar(svg, x - width, width, d.first_pass_yield(), first_pass_colour);
            draw_bar(svg, x, width, d.final_yield(), check::colour_of(led_state::working));
        } else {
            svg.text(x, chart_top + chart_height - 6, "-", 12, "#222", "middle");
        }
        svg.text(x, chart_top + chart_height + 16, d.key, 12, "#444", "end", "normal", -45);
    }
    svg.close_group();
}

// The centre of LED `position` (1-based) of an axis along its edge, as the check's report
// places it: Y counted from the bottom, X from the left.
double along(const screen& s, const model_failures& m, bool x_axis, std::int64_t position)
{
    // Dividing by the count plus one leaves the same space at both ends: of 9 LEDs the first lies
    // at a tenth of the edge and the last at nine tenths.
    if (x_axis)
        return s.x + s.w / (m.x_count + 1.0) * position;
    return s.y + s.h - s.h / (m.y_count + 1.0) * position;
}

void draw_position(svg_writer& svg, const screen& s, const model_failures& m,
                   const failing_position& p)
{
    const bool x_axis = p.axis == "X";
    const bool sender = p.side == "sender";
    const double at = along(s, m, x_axis, p.position);
    // On a tie between dead and intermittent frames the mark takes the colour of dead.
    const std::string& fill =
        check::colour_of(p.dead >= p.intermittent ? led_state::dead : led_state::intermittent);
    const std::string label = std::to_string(p.position) + " (" + std::to_string(p.frames) + ")";
    // Senders go outside the bottom and right edges, receivers outside the top and left, matching
    // the captions in draw_model.
    if (x_axis) {
        const double y = sender ? s.y + s.h + gap : s.y - gap - band;
        svg.rect(at - 5, y, 10, band, fill);
        svg.text(at, sender ? y + band + 16 : y - 6, label, 12, fill, "middle", "bold");
    } else {
        const double x = sender ? s.x + s.w + gap : s.x - gap - band;
        svg.rect(x, at - 5, band, 10, fill);
        svg.text(sender ? x + band + 6 : x - 6, at + 4, label, 12, fill, sender ? "start" : "end",
                 "bold");
    }
}

double draw_model(svg_writer& svg, const model_failures& m, double top)
{
    DeviceInfo info{};
    info.x_count = m.x_count;
    info.y_count = m.y_count;
    screen s = check::place_screen(info, page_width);
    // Only the size and x of the placed screen are kept; y is moved to put this block below the
    // one before.
    s.y = top + check::edge_margin;
    svg.text(24, top + 20, "Failing LED positions, " + m.model + " (NG frames per position)", 20,
             "#222", "start", "bold");
    svg.rect(s.x, s.y, s.w, s.h, "#f4f4f4", "stroke=\"#444\"");
    svg.text(s.x - 60, s.y + s.h / 2, "Receivers, Y axis", 14, "#444", "middle", "normal", -90);
    svg.text(s.x + s.w + 60, s.y + s.h / 2, "Senders, Y axis", 14, "#444", "middle", "normal", 90);
    svg.text(s.x, s.y - 40, "Receivers, X axis", 14, "#444");
    svg.text(s.x, s.y + s.h + 56, "Senders, X axis", 14, "#444");
    svg.open_group("class=\"failing\"");
    // A position outside 1 to the axis's LED count has no place on the edge and is not drawn.
    for (const auto& p : m.positions)
        if (p.position >= 1 && p.position <= (p.axis == "X" ? m.x_count : m.y_count))
            draw_position(svg, s, m, p);
    svg.close_group();
    if (m.positions.empty())
        svg.text(s.x + s.w / 2, s.y + s.h / 2, "no failing LEDs", 15, "#444", "middle");
    return s.y + s.h + check::edge_margin;
}

// Uses the same counts and page width as draw_model, so this is exactly how far that one moves
// `top`: the frame and a margin above and below.
double model_height(const model_failures& m)
{
    DeviceInfo info{};
    info.x_count = m.x_count;
    info.y_count = m.y_count;
    return check::place_screen(info, page_width).h + 2 * check::edge_margin;
}

}  // namespace

std::string history_svg(const history& h)
{
    double height = yield_chart_end(h.days.size());
    for (const auto& m : h.failures)
        height += model_height(m);
    svg_writer svg(page_width, height + 20);
    draw_yield_chart(svg, h);
    double top = yield_chart_end(h.days.size());
    for (const auto& m : h.failures)
        top = draw_model(svg, m, top);
    return svg.finish();
}

}  // namespace velmora::orvisto::station
