#include "sim/answers.h"

#include <algorithm>

#include "sim/fan_model.h"
#include "sim/framing.h"
#include "sim/run_length.h"

namespace sim {
namespace {

// A little past what a host may collect for one message, so that its limit is reached
// rather than hidden; an absurd geometry is cut to this.
constexpr std::size_t max_message_bytes = 300 * fragment_payload;
constexpr std::chrono::hours longest_wait{24};
constexpr std::uint32_t max_flicker_period = 65536;

byte_list scan_payload(const frame_description& d, bool flicker_dark)
{
    const std::vector<std::uint8_t> masks = fan_model(d, max_message_bytes, flicker_dark).masks();
    byte_list payload = uses_run_length(d) ? encode_run_length(masks) : masks;
    payload.resize(std::min(payload.size(), max_message_bytes));
    return payload;
}

// One byte per line, LED by LED, x_fan_size lines each: a strong level where the line
// is lit, nothing where it is not.
byte_list reference_levels(const frame_description& d)
{
    const std::uint64_t lines = (std::uint64_t{d.x_count} + d.y_count) * d.x_fan_size;
    byte_list out(std::min<std::uint64_t>(lines, max_message_bytes), 0);
    if (d.x_fan_size == 0)
        return out;
    const fan_model model(d, out.size() / d.x_fan_size + 1);
    for (std::size_t line = 0; line < out.size(); ++line) {
        const auto led = static_cast<std::uint32_t>(line / d.x_fan_size);
        const auto position = static_cast<unsigned>(line % d.x_fan_size);
        if (model.lit(led, position))
            out[line] = static_cast<std::uint8_t>(160 + (led + 3 * position) % 64);
    }
    return out;
}

std::chrono::steady_clock::duration period_of(double frames_per_second)
{
    if (!(frames_per_second > 0))
        return {};
    const std::chrono::duration<double> seconds(1.0 / frames_per_second);
    if (seconds > longest_wait)
        return longest_wait;
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(seconds);
}

// The steady frame, and with flickering LEDs a cycle whose last frame shows them dark.
scan_script model_scans(const frame_description& d)
{
    scan_script script;
    script.intervals = {period_of(d.frames_per_second)};
    script.contents = {scan_payload(d, false)};
    script.order = {0};
    const bool flickers = !d.flickering_senders.empty() || !d.flickering_receivers.empty();
    if (flickers && d.flicker_period > 1) {
        script.contents.push_back(scan_payload(d, true));
        script.order.assign(std::min(d.flicker_period, max_flicker_period), 0);
        script.order.back() = 1;
    }
    return script;
}

}  // namespace

controller_answers model_answers(const frame_description& description)
{
    controller_answers answers;
    answers.device_record = device_record(description);
    answers.config_record = config_record(description);
    for (const std::uint16_t area : {1, 2, 3, 4, 10})
        answers.areas[area] = area_contents(description, area);
    answers.reference_levels = reference_levels(description);
    answers.scans = model_scans(description);
    return answers;
}

}  // namespace sim
