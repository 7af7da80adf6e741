/*
 * Works out which receiver LED each line of a sender reaches. The stored steps become a table of
 * offsets per axis, the position order picks an entry for each fan position, and the sum with the
 * sender's index is kept only within its axis. LED indices run through the y axis first and then
 * the x axis.
 */
#include "worker/geometry.h"

#include <deque>

namespace velmora::orvisto {
namespace {

std::int32_t step_at(const fan_steps& steps, std::uint32_t k)
{
    return k < steps.size() ? steps[k] : 0;
}

// A negative step extends the table at the front, any other at the back, so it never descends.
// Size 4 with steps 2, -3, 4 grows from 0 to -3, 0, 2, 6.
std::vector<std::int32_t> stepped_table(std::uint32_t size, const fan_steps& steps)
{
    if (size == 0)
        return {};
    std::deque<std::int32_t> table{0};
    for (std::uint32_t k = 0; k + 1 < size; ++k) {
        const std::int32_t s = step_at(steps, k);
        if (s < 0)
            table.push_front(table.front() + s);
        else
            table.push_back(table.back() + s);
    }
    return {table.begin(), table.end()};
}

// Built outwards from a zero in the middle: size 5 with steps 2, 3 gives -5, -2, 0, 2, 5.
std::vector<std::int32_t> symmetric_table(std::uint32_t size, const fan_steps& steps)
{
    const std::uint32_t h = size / 2;
    std::vector<std::int32_t> table(2 * h + 1, 0);
    for (std::uint32_t k = 0; k < h; ++k) {
        const std::int32_t step = step_at(steps, k);
        // A step of zero or less repeats the first one, so a lone first step of 2 gives even
        // spacing: -4, -2, 0, 2, 4.
        const std::int32_t d = step > 0 ? step : steps[0];
        table[h + k + 1] = table[h + k] + d;
        table[h - k - 1] = table[h - k] - d;
    }
    // For an even size this drops the largest offset; for size 0 it drops the lone zero.
    table.resize(size);
    return table;
}

}  // namespace

bool uses_stepped_rule(const version& v)
{
    const std::uint32_t value = v[0] * 1'000'000u + v[1] * 10'000u + v[2] * 100u + v[3];
    return value >= 2'030'000u;
}

std::vector<std::int32_t> build_offset_table(std::uint32_t size, const fan_steps& steps,
                                             bool stepped)
{
    return stepped ? stepped_table(size, steps) : symmetric_table(size, steps);
}

const std::array<std::uint8_t, max_fan_positions>& position_order(std::uint32_t fan_size)
{
    static constexpr std::array<std::uint8_t, max_fan_positions> five{2, 3, 4, 1, 0, 0, 0};
    static constexpr std::array<std::uint8_t, max_fan_positions> six{2, 3, 4, 1, 0, 5, 0};
    static constexpr std::array<std::uint8_t, max_fan_positions> other{3, 4, 5, 2, 1, 6, 0};
    return fan_size == 5 ? five : fan_size == 6 ? six : other;
}

const std::array<std::uint8_t, max_fan_positions>& mirror_positions()
{
    // The mapping is its own inverse: 1 pairs with 3, 2 with 4 and 5 with 6, while 0 stays.
    static constexpr std::array<std::uint8_t, max_fan_positions> mirror{0, 3, 4, 1, 2, 6, 5};
    return mirror;
}

fan fan_layout::receivers(std::uint32_t led) const
{
    const bool y_axis = led < y_count;
    const std::vector<std::int32_t>& table = y_axis ? y_offsets : x_offsets;
    const std::int64_t low = y_axis ? 0 : y_count;
    const std::int64_t high = y_axis ? std::int64_t{y_count} : std::int64_t{y_count} + x_count;
    const auto& order = position_order(fan_size);
    fan result;
    result.fill(-1);
    for (std::uint32_t p = 0; p < positions(); ++p) {
        if (order[p] >= table.size())
            continue;
        // Signed 64-bit arithmetic keeps a negative sum from wrapping. With y_count 10, LED 9 and
        // offset 2 give 11, an x LED, so the line stays -1.
        const std::int64_t r = std::int64_t{led} + table[order[p]];
        if (r >= low && r < high)
            result[p] = static_cast<std::int32_t>(r);
    }
    return result;
}

}  // namespace velmora::orvisto
