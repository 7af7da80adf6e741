/*
 * Turns the counts of dark frames in a check result into a state per LED, and those states into
 * lists of findings. The single-LED queries and find share one decision, state_of, so a list and a
 * query agree on the same LED. find sorts senders and receivers alike, then adds the level
 * summaries of both axes.
 */
#include "check/findings.h"

namespace velmora::orvisto::check {
namespace {

led_state state_of(const check_result& result, const std::vector<std::uint32_t>& dark,
                   std::uint32_t index)
{
    if (is_shield_index(result.shield, result.info.x_count, result.info.y_count, index))
        return led_state::shield;
    const std::uint32_t count = index < dark.size() ? dark[index] : 0;
    // With no frames analysed, a count of 3 would pass 3 >= 0 below and make the LED dead.
    if (count == 0 || result.frames == 0)
        return led_state::working;
    // Of 200 frames, 200 dark ones make the LED dead and 199 make it intermittent.
    return count >= result.frames ? led_state::dead : led_state::intermittent;
}

void sort_in(const check_result& result, const std::vector<std::uint32_t>& dark, axis_numbers& dead,
             std::vector<intermittent_led>& intermittent)
{
    const std::uint32_t leds = result.info.x_count + result.info.y_count;
    for (std::uint32_t index = 0; index < leds; ++index) {
        const led_number led = number_of(index, result.info.y_count);
        switch (state_of(result, dark, index)) {
        case led_state::dead:
            (led.x_axis ? dead.x : dead.y).push_back(led.number);
            break;
        case led_state::intermittent:
            // The index needs no check here: state_of gives intermittent only for a nonzero count,
            // and it reads an index past the end as 0.
            intermittent.push_back({led, dark[index]});
            break;
        default:
            break;
        }
    }
}

}  // namespace

led_state sender_state(const check_result& result, std::uint32_t index)
{
    return state_of(result, result.sender_dark, index);
}

led_state receiver_state(const check_result& result, std::uint32_t index)
{
    return state_of(result, result.receiver_dark, index);
}

findings find(const check_result& result)
{
    findings found;
    sort_in(result, result.sender_dark, found.dead_senders, found.intermittent_senders);
    sort_in(result, result.receiver_dark, found.dead_receivers, found.intermittent_receivers);
    found.y_levels = summarise_levels(result, false);
    found.x_levels = summarise_levels(result, true);
    return found;
}

}  // namespace velmora::orvisto::check
