/*
 * Works out which receiver each LED reaches at each fan position and packs the lit positions into
 * one byte per LED. The constructor builds an offset table per axis by one of two rules, picked by
 * the effective config version. From these, receiver finds the target of a line, lit rules out
 * dead, blocked and flickering ones, and masks collects the bits.
 */
#include "sim/fan_model.h"

#include <algorithm>
#include <deque>

namespace sim {
namespace {

// These map a position to its table entry: position 0 of a fan of 5 takes entry 2, the middle one.
constexpr std::uint8_t order_5[] = {2, 3, 4, 1, 0};
constexpr std::uint8_t order_6[] = {2, 3, 4, 1, 0, 5};
constexpr std::uint8_t order_7[] = {3, 4, 5, 2, 1, 6, 0};

const std::uint8_t* position_order(std::uint8_t fan_size)
{
    if (fan_size == 5)
        return order_5;
    if (fan_size == 6)
        return order_6;
    return order_7;
}

std::int32_t step(const std::array<std::int8_t, 16>& steps, std::size_t k)
{
    return k < steps.size() ? steps[k] : 0;
}

std::vector<std::int32_t> stepped_table(std::uint8_t size, const std::array<std::int8_t, 16>& steps)
{
    if (size == 0)
        return {};
    std::deque<std::int32_t> list{0};
    // Each step widens the list at one end, negative ones at the front, others at the back: 1, -1,
    // 2, -2 for size 5 give -3, -1, 0, 1, 3.
    for (std::size_t k = 0; k + 1 < size; ++k) {
        const std::int32_t s = step(steps, k);
        if (s < 0)
            list.push_front(list.front() + s);
        else
            list.push_back(list.back() + s);
    }
    return {list.begin(), list.end()};
}

// An even size yields one value more than the table holds; the last is dropped.
std::vector<std::int32_t> symmetric_table(std::uint8_t size,
                                          const std::array<std::int8_t, 16>& steps)
{
    const std::size_t h = size / 2;
    std::vector<std::int32_t> table(2 * h + 1, 0);
    for (std::size_t k = 0; k < h; ++k) {
        const std::int32_t s = step(steps, k);
        // A step that is not positive falls back to the first one: 1, 2, 0 for size 6 give -4, -3,
        // -1, 0, 1, 3 once the final 4 is dropped.
        const std::int32_t d = s > 0 ? s : steps[0];
        table[h + k + 1] = table[h + k] + d;
        table[h - k - 1] = table[h - k] - d;
    }
    table.resize(size);
    return table;
}

std::uint32_t version_number(const std::array<std::uint8_t, 4>& v)
{
    return v[0] * 1000000u + v[1] * 10000u + v[2] * 100u + v[3];
}

}  // namespace

std::array<std::uint8_t, 4> effective_config_version(const frame_description& description)
{
    if (description.protocol_level == 44)
        return {2, 0, 2, 0};
    return description.config_version;
}

bool uses_run_length(const frame_description& description)
{
    return description.protocol_level >= 44 && effective_config_version(description)[0] >= 2;
}

std::vector<std::int32_t> offset_table(std::uint8_t size, const std::array<std::int8_t, 16>& steps,
                                       bool stepped)
{
    return stepped ? stepped_table(size, steps) : symmetric_table(size, steps);
}

fan_model::fan_model(const frame_description& description, std::size_t led_limit, bool flicker_dark)
    : description(description),
      flicker_dark(flicker_dark),
      order(position_order(description.x_fan_size)),
      positions_(std::min<unsigned>(description.x_fan_size, max_positions)),
      led_count_(
          std::min<std::size_t>(std::size_t{description.x_count} + description.y_count, led_limit))
{
    const bool stepped = version_number(effective_config_version(description)) >= 2030000;
    x_offsets = offset_table(description.x_fan_size, description.x_fan_steps, stepped);
    y_offsets = offset_table(description.y_fan_size, description.y_fan_steps, stepped);
}

std::int64_t fan_model::receiver(std::uint32_t led, unsigned position) const
{
    if (position >= positions_)
        return -1;
    const bool y_axis = led < description.y_count;
    const auto& table = y_axis ? y_offsets : x_offsets;
    // The y LEDs are numbered first, then the x ones. With 10 y LEDs, LED 10 is the first of x,
    // and offset -1 leads to 9, outside its axis, so the result is -1.
    const std::int64_t first = y_axis ? 0 : description.y_count;
    const std::int64_t end =
        y_axis ? description.y_count : std::int64_t{description.y_count} + description.x_count;
    const std::size_t entry = order[position];
    // The order follows the x fan size on both axes, so a smaller y fan can lack the entry.
    if (entry >= table.size())
        return -1;
    const std::int64_t r = std::int64_t{led} + table[entry];
    return r >= first && r < end ? r : -1;
}

bool fan_model::lit(std::uint32_t led, unsigned position) const
{
    const std::int64_t r = receiver(led, position);
    if (r < 0)
        return false;
    const auto to = static_cast<std::uint32_t>(r);
    const bool dark_now = flicker_dark && (description.flickering_senders.count(led) != 0 ||
                                           description.flickering_receivers.count(to) != 0);
    return description.dead_senders.count(led) == 0 && description.dead_receivers.count(to) == 0 &&
           description.blocked_lines.count({led, to}) == 0 && !dark_now;
}

std::vector<std::uint8_t> fan_model::masks() const
{
    // LED 0 of an undisturbed y axis of four or more, with offsets 0, 1, 3, -1, -3 at positions 0
    // to 4, reaches only the first three, which gives 7.
    std::vector<std::uint8_t> out(led_count_, 0);
    for (std::size_t led = 0; led < led_count_; ++led)
        for (unsigned p = 0; p < positions_; ++p)
            if (lit(static_cast<std::uint32_t>(led), p))
                out[led] |= static_cast<std::uint8_t>(1u << p);
    return out;
}

}  // namespace sim
