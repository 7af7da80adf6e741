/*
 * Prints a check's result and findings as plain text, with labels padded to a 16-column margin.
 * write_text() sets up the stream and calls the section writers in the order of the page:
 * description, bad LEDs, intermittent LEDs, reference levels, verdict. The writers share the
 * caller's stream and rely on the locale set there. Nothing is judged here: the verdict comes from
 * found.ok().
 */
#include "check/text_report.h"

#include <iomanip>
#include <locale>

#include "check/format.h"

namespace velmora::orvisto::check {
namespace {

std::string numbers(const std::vector<std::uint32_t>& list)
{
    // An empty list is spelled out, so that a report without bad LEDs does not look cut off after
    // the label.
    if (list.empty())
        return "none";
    std::string text;
    for (const std::uint32_t n : list)
        text += (text.empty() ? "" : ", ") + std::to_string(n);
    return text;
}

std::string steps(const std::vector<int>& list)
{
    std::string text;
    for (const int step : list)
        text += (text.empty() ? "" : " ") + std::to_string(step);
    return text;
}

void write_description(const check_result& r, std::ostream& out)
{
    // setw() holds for the next output only, so the name is padded and the values chained after it
    // are not; the left alignment stays on the stream.
    const auto field = [&out](const char* name) -> std::ostream& {
        return out << std::left << std::setw(16) << name;
    };
    field("Controller") << r.path << "  " << ids_text(r.vendor_id, r.product_id)
                        << (r.model.empty() ? "" : "  " + r.model) << "\n";
    field("Protocol") << "level " << r.info.protocol_level << ", firmware "
                      << version_text(r.firmware_version) << ", geometry version "
                      << version_text(r.config_version) << "\n";
    // int{} makes a byte-sized field print as a number, where a stream would write a character.
    field("Geometry") << "X " << r.info.x_count << " LEDs, Y " << r.info.y_count
                      << " LEDs, diagonal " << r.info.diagonal_inches << " inch, orientation "
                      << int{r.orientation} << "\n";
    field("Fans") << "X " << int{r.x_fan_size} << " lines, steps "
                  << steps(used_steps(r.x_fan_steps, r.x_fan_size)) << "; Y " << int{r.y_fan_size}
                  << " lines, steps " << steps(used_steps(r.y_fan_steps, r.y_fan_size)) << "\n";
    field("Shield") << "Y " << r.shield.y_start_shield << " at start, " << r.shield.y_end_shield
                    << " at end; X " << r.shield.x_start_shield << " at start, "
                    << r.shield.x_end_shield << " at end (not judged)\n";
    field("Frames") << r.frames << " in " << fixed_text(r.seconds, 2) << " s, "
                    << frames_per_second_text(r.frames_per_second) << " per second\n";
}

void write_lists(const char* name, const axis_numbers& dead, std::ostream& out)
{
    // The empty second label fills the margin, so that Y lands under X.
    out << std::left << std::setw(16) << name << "X: " << numbers(dead.x) << "\n"
        << std::setw(16) << ""
        << "Y: " << numbers(dead.y) << "\n";
}

void write_intermittent(const check_result& r, const findings& found, std::ostream& out)
{
    out << std::left << std::setw(16) << "Intermittent";
    if (found.intermittent_senders.empty() && found.intermittent_receivers.empty()) {
        out << "none\n";
        return;
    }
    // The first entry follows the label on its own row; later ones need the label's width in
    // spaces to line up with it.
    const char* indent = "";
    // Senders come before receivers. The list's address, not anything in the entry, tells which
    // word to print.
    for (const auto* list : {&found.intermittent_senders, &found.intermittent_receivers})
        for (const intermittent_led& led : *list) {
            out << indent << (list == &found.intermittent_senders ? "sender " : "receiver ")
                << led_text(led.led) << " dark in " << led.dark_frames << " of " << r.frames
                << " frames\n";
            indent = "                ";
        }
}

void write_levels(const char* axis, const level_summary& s, std::ostream& out)
{
    out << "  " << axis << "  " << s.lines << " lines";
    // Without lines there are no levels to quote, so the row ends after the count.
    if (s.lines == 0) {
        out << "\n";
        return;
    }
    out << ", lowest " << int{s.lowest_level} << ", median " << int{s.median} << ", highest "
        << int{s.highest_level} << "\n     lowest:";
    const char* separator = " ";
    for (const reference_line& line : s.lowest) {
        out << separator << line.line << " (" << line.sender.number << "->" << line.receiver.number
            << ") " << int{line.level};
        separator = ", ";
    }
    out << "\n";
}

}  // namespace

void write_text(const check_result& result, const findings& found, std::ostream& out)
{
    // The stream is the caller's: its formatting is given back as it was.
    std::ios saved(nullptr);
    // This stream has no buffer and only stores settings; copyfmt() takes the locale along with
    // the flags and fill.
    saved.copyfmt(out);
    // Keeps digit grouping out of the numbers: 1234 frames print as "1234" under any global
    // locale.
    out.imbue(std::locale::classic());
    write_description(result, out);
    out << "\n";
    write_lists("Bad senders", found.dead_senders, out);
    write_lists("Bad receivers", found.dead_receivers, out);
    write_intermittent(result, found, out);
    out << "\nReference levels (request 68) of the lines between unshielded LEDs,\n"
        << "the lowest as line (sender->receiver) level:\n";
    write_levels("X", found.x_levels, out);
    write_levels("Y", found.y_levels, out);
    out << "\n" << std::left << std::setw(16) << "Verdict" << (found.ok() ? "OK" : "NG") << "\n";
    out.copyfmt(saved);
}

}  // namespace velmora::orvisto::check
