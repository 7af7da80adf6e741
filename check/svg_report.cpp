/*
 * Composes the whole report page as one SVG text from a check's result and its findings. The
 * screen is placed first, and header, strips, edges, summary and legend are then positioned
 * relative to it or to the page. Shapes are painted in the order of the calls, so whatever comes
 * later covers what lies beneath. The helpers at the top turn findings into text, which the
 * summary wraps to fit inside the screen.
 */
#include "check/svg_report.h"

#include <algorithm>
#include <array>

#include "check/format.h"
#include "check/svg_frame.h"
#include "check/svg_palette.h"
#include "check/svg_writer.h"

namespace velmora::orvisto::check {
namespace {

constexpr double page_width = 1280;
constexpr double text_size = 15;
constexpr double text_line = 23;

std::string numbers(const std::vector<std::uint32_t>& list)
{
    std::string text;
    for (const std::uint32_t n : list)
        text += (text.empty() ? "" : ", ") + std::to_string(n);
    // draw_summary() compares with this exact word to decide on the colour, so it must stay the
    // same here, in intermittent_text() and there.
    return text.empty() ? "none" : text;
}

// Gives each LED with its dark frames out of all frames, such as (3/250) after its name.
std::string intermittent_text(const std::vector<intermittent_led>& leds, std::uint32_t frames)
{
    std::string text;
    for (const auto& led : leds)
        text += (text.empty() ? "" : ", ") + led_text(led.led) + " (" +
                std::to_string(led.dark_frames) + "/" + std::to_string(frames) + ")";
    return text.empty() ? "none" : text;
}

std::string levels_text(const char* axis, const level_summary& s)
{
    std::string text =
        std::string("Reference levels ") + axis + ": " + std::to_string(s.lines) + " lines";
    // Without lines the levels are only their initial zeros and would read as measurements.
    if (s.lines == 0)
        return text;
    text += ", lowest " + std::to_string(s.lowest_level) + ", median " + std::to_string(s.median) +
            ", highest " + std::to_string(s.highest_level);
    if (!s.lowest.empty()) {
        // The list ascends by level and then by line, so among equally weak lines the first in the
        // reply is named.
        const reference_line& weakest = s.lowest.front();
        text += "; weakest line " + std::to_string(weakest.sender.number) + "->" +
                std::to_string(weakest.receiver.number);
    }
    return text;
}

// Breaks `text` after commas so that no line is much longer than `width` characters.
std::vector<std::string> wrapped(const std::string& text, std::size_t width)
{
    // Starts with one empty line, so there is a last line to append to and empty text yields one
    // blank line.
    std::vector<std::string> lines{""};
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(", ", start);
        end = end == std::string::npos ? text.size() : end + 2;
        const std::string piece = text.substr(start, end - start);
        // Pieces keep their comma and are not split, so one longer than the width stands alone on
        // its line. At width 8, "1, 22, 333" breaks before 333, since 7 + 3 exceeds 8.
        // Continuation lines are indented by four spaces, which count towards the width.
        if (!lines.back().empty() && lines.back().size() + piece.size() > width)
            lines.emplace_back("    ");
        lines.back() += piece;
        start = end;
    }
    return lines;
}

void draw_header(svg_writer& svg, const check_result& r, const findings& found)
{
    svg.text(24, 40, "Touch frame check", 26, "#222", "start", "bold");
    const std::string dot = " \u00b7 ";
    svg.text(24, 68,
             r.path + (r.model.empty() ? "" : dot + r.model) + dot + "level " +
                 std::to_string(r.info.protocol_level) + ", firmware " +
                 version_text(r.firmware_version) + dot + "X " + std::to_string(r.info.x_count) +
                 " \u00d7 Y " + std::to_string(r.info.y_count) + " LEDs" + dot +
                 std::to_string(r.info.diagonal_inches) + " inch",
             text_size);
    svg.text(24, 92,
             std::to_string(r.frames) + " scan frames, " +
                 frames_per_second_text(r.frames_per_second) + " per second",
             text_size);
    const bool ok = found.ok();
    // The box ends 24 from the right side of the page, matching the left margin of the text, and
    // the verdict is centred on it.
    svg.rect(page_width - 164, 18, 140, 72, ok ? "#2e9e44" : "#d62728", "rx=\"10\"");
    svg.text(page_width - 94, 72, ok ? "OK" : "NG", 48, "#ffffff", "middle", "bold");
}

void draw_summary(svg_writer& svg, const screen& s, const check_result& r, const findings& found)
{
    // Estimates how many characters fit, at 8.6 units each, leaving 120 for margins and the strip:
    // a screen 900 wide takes 90. The floor of 30 keeps narrow screens from breaking after nearly
    // every number.
    const std::size_t width = static_cast<std::size_t>(std::max(30.0, (s.w - 120) / 8.6));
    // A list is in its state's colour only when it names an LED.
    const auto tinted = [](const std::string& list, const std::string& colour) {
        return list == "none" ? std::string("#222") : colour;
    };
    const std::string& dead = colour_of(led_state::dead);
    const std::string flickering = "#b35900";
    const std::vector<std::pair<std::string, std::string>> lists{
        {"Bad senders X: ", numbers(found.dead_senders.x)},
        {"Bad senders Y: ", numbers(found.dead_senders.y)},
        {"Bad receivers X: ", numbers(found.dead_receivers.x)},
        {"Bad receivers Y: ", numbers(found.dead_receivers.y)},
        {"Intermittent senders: ", intermittent_text(found.intermittent_senders, r.frames)},
        {"Intermittent receivers: ", intermittent_text(found.intermittent_receivers, r.frames)},
    };
    std::vector<std::pair<std::string, std::string>> lines;
    // The first four entries of lists are the dead LEDs, the rest the intermittent ones.
    // Reordering the lists means changing this bound as well.
    for (std::size_t i = 0; i < lists.size(); ++i)
        lines.emplace_back(lists[i].first + lists[i].second,
                           tinted(lists[i].second, i < 4 ? dead : flickering));
    lines.emplace_back(levels_text("X", found.x_levels), "#222");
    lines.emplace_back(levels_text("Y", found.y_levels), "#222");
    double y = s.y + 34;
    for (const auto& [text, colour] : lines)
        for (const std::string& piece : wrapped(text, width)) {
            // Stops before the text runs into the level strip at the bottom and drops all that is
            // left. A screen 506.25 high holds 18 lines. The reference levels come last and so are
            // the first to go; LED faults keep their place.
            if (y > s.y + s.h - 60)
                return;
            svg.text(s.x + 24, y, piece, text_size, colour);
            y += text_line;
        }
}

void draw_legend(svg_writer& svg, const screen& s, double top, const check_result& r)
{
    double x = s.x;
    for (const led_state state :
         {led_state::working, led_state::dead, led_state::intermittent, led_state::shield}) {
        svg.rect(x, top, 14, 14, colour_of(state));
        svg.text(x + 20, top + 12, name_of(state), 13);
        // Swatch, gaps and an estimated 8 per character: "dead" moves on by 62.
        x += 30 + 8.0 * name_of(state).size();
    }
    x += 20;
    svg.text(x, top + 12, "line level 0", 13);
    x += 80;
    // Runs to 256 so that the scale ends on a cell for the top level, 17 cells in all. The cap to
    // 255 matters, as 256 would wrap to 0 in the cast and end the scale in red.
    for (int level = 0; level <= 256; level += 16) {
        svg.rect(x, top, 10, 14, level_colour(static_cast<std::uint8_t>(std::min(level, 255))));
        x += 10;
    }
    svg.text(x + 6, top + 12, "255", 13);
    svg.rect(x + 44, top, 14, 14, no_line_colour);
    svg.text(x + 64, top + 12, "no line", 13);
    svg.text(s.x, top + 38,
             "Y-axis LED 1 at the bottom, X-axis LED 1 at the left, as the controller counts "
             "them (mounting orientation " +
                 std::to_string(r.orientation) + " not applied). Shield LEDs are not judged.",
             12, "#555");
}

}  // namespace

std::string draw_svg(const check_result& result, const findings& found)
{
    const screen s = place_screen(result.info, page_width);
    // Leaves 190 below the screen: the bottom captions reach 104, the legend starts at 130 and its
    // last text stands at 168.
    const double height = s.y + s.h + edge_margin + 80;
    svg_writer svg(page_width, height);
    draw_header(svg, result, found);
    // Painted before the strips and the summary, which its fill would otherwise hide.
    svg.rect(s.x, s.y, s.w, s.h, "#fafafa", "stroke=\"#555555\" stroke-width=\"1.5\"");
    draw_level_strips(svg, s, result);
    for (const edge e : {edge::left, edge::top, edge::right, edge::bottom})
        draw_edge(svg, s, result, e);
    draw_summary(svg, s, result, found);
    draw_legend(svg, s, s.y + s.h + edge_margin + 20, result);
    return svg.finish();
}

}  // namespace velmora::orvisto::check
