/*
 * Builds the text the station prints: one line per checked frame, and the counts that end a run.
 * `station_line` starts with time and identity, then lets the verdict decide the rest, and for NG
 * calls `bad_leds`, which passes four lists through the `add_list` overloads into one string.
 * `run_counts` is a plain tally without a lock, so callers on several threads must take turns at
 * `add`.
 */
#include "station/station_line.h"

#include "check/format.h"
#include "check/text_bytes.h"
#include "station/calendar_text.h"

namespace velmora::orvisto::station {
namespace {

// What a device or a scanner sent never reaches the terminal as control characters.
std::string identity_text(const frame_identity& id)
{
    // The barcode wins when both are present; the serial is printed only for a frame without one.
    std::string text = !id.barcode.empty()  ? "barcode " + check::terminal_text(id.barcode)
                       : !id.serial.empty() ? "serial " + check::terminal_text(id.serial)
                                            : "no serial";
    text += "  " + check::ids_text(id.vendor_id, id.product_id);
    if (!id.model.empty())
        text += " " + check::terminal_text(id.model);
    return text;
}

void add_list(const char* name, const check::axis_numbers& leds, std::string& text)
{
    if (leds.empty())
        return;
    // Text that is still empty means this is the first list, which follows "NG" after a space;
    // later lists follow "; ". An empty list returned above, so it leaves no stray separator.
    text += text.empty() ? " " : "; ";
    text += name;
    // A space precedes the first LED and a comma each later one, also across the step from X to Y.
    const char* separator = " ";
    for (const auto* axis : {&leds.x, &leds.y})
        for (const std::uint32_t number : *axis) {
            text += separator + check::led_text({axis == &leds.x, number});
            separator = ", ";
        }
}

void add_list(const char* name, const std::vector<check::intermittent_led>& leds, std::string& text)
{
    // Sorting the LEDs by axis lets the other overload print them, X before Y, each axis in the
    // order found.
    check::axis_numbers numbers;
    for (const auto& led : leds)
        (led.led.x_axis ? numbers.x : numbers.y).push_back(led.led.number);
    add_list(name, numbers, text);
}

std::string bad_leds(const check::findings& found)
{
    std::string text;
    add_list("dead senders", found.dead_senders, text);
    add_list("dead receivers", found.dead_receivers, text);
    add_list("intermittent senders", found.intermittent_senders, text);
    add_list("intermittent receivers", found.intermittent_receivers, text);
    return text;
}

}  // namespace

std::string station_line(const checked_frame& checked)
{
    const check_record& r = checked.record;
    std::string line = calendar_text(r.time, "%Y-%m-%d %H:%M:%S", clock_zone::local) + "  " +
                       identity_text(r.identity) + "  ";
    switch (r.outcome) {
    case verdict::interrupted:
        // Returns early, so an interrupted check shows its reason but no firmware or geometry
        // versions.
        return line + "interrupted: " + r.interruption;
    case verdict::ok:
        line += "OK";
        break;
    case verdict::ng:
        line += "NG" + bad_leds(r.findings);
        break;
    }
    return line + "  (firmware " + check::version_text(r.identity.firmware_version) +
           ", geometry " + check::version_text(r.identity.config_version) + ")";
}

void run_counts::add(verdict outcome)
{
    ++checked;
    // The conditional yields the counter itself, not a copy. Whatever is neither OK nor NG counts
    // as interrupted, so `checked` stays the sum of the other three.
    ++(outcome == verdict::ok ? ok : outcome == verdict::ng ? ng : interrupted);
}

void write_counts(const run_counts& counts, std::ostream& out)
{
    out << "checked " << counts.checked << ", OK " << counts.ok << ", NG " << counts.ng
        << ", interrupted " << counts.interrupted << "\n";
}

}  // namespace velmora::orvisto::station
