/*
 * Finds the LEDs without a single working line, once as senders and once as receivers. prepare
 * flattens the layout into tables that analyse reads for each set of masks, so it must run first
 * and again when the layout changes.
 */
#include "worker/analysis.h"

namespace velmora::orvisto {

void sensor_analysis::prepare(const fan_layout& layout)
{
    leds = layout.led_count();
    positions = layout.positions();
    receivers.resize(std::size_t{leds} * positions);
    valid_positions.resize(leds);
    for (std::uint32_t led = 0; led < leds; ++led) {
        const fan lines = layout.receivers(led);
        std::uint8_t valid = 0;
        for (std::uint32_t p = 0; p < positions; ++p) {
            receivers[std::size_t{led} * positions + p] = lines[p];
            // A negative entry means no line at that position. Lines at positions 0 and 2 alone
            // give 5.
            if (lines[p] >= 0)
                valid |= static_cast<std::uint8_t>(1u << p);
        }
        valid_positions[led] = valid;
    }
}

void sensor_analysis::analyse(const std::int32_t* masks, std::vector<std::uint32_t>& bad_senders,
                              std::vector<std::uint32_t>& bad_receivers) const
{
    bad_senders.clear();
    bad_receivers.clear();
    // Bits without a line do not count: a mask of 2 against valid positions 5 leaves 0, a bad
    // sender.
    for (std::uint32_t led = 0; led < leds; ++led)
        if ((masks[led] & valid_positions[led]) == 0)
            bad_senders.push_back(led);

    const auto& mirror = mirror_positions();
    for (std::uint32_t led = 0; led < leds; ++led) {
        const std::int32_t* lines = &receivers[std::size_t{led} * positions];
        bool seen = false;
        // Looks from the receiving end: the LED's own lines name its partners, and each partner's
        // mask is tested at the mirrored position. The sign test must come first, as lines[p] then
        // serves as an index.
        for (std::uint32_t p = 0; p < positions && !seen; ++p)
            seen = lines[p] >= 0 && (masks[lines[p]] >> mirror[p] & 1);
        if (!seen)
            bad_receivers.push_back(led);
    }
}

}  // namespace velmora::orvisto
