/*
 * Builds ready-made frame descriptions that differ in size, fan shape, protocol level and defects.
 * Most start as a copy of the demo frame and override a few fields, so a change to the demo
 * reaches those too. The older levels share a smaller base of their own.
 */
#include "sim/presets.h"

namespace sim {
namespace {

// Alternating steps under the stepped rule give the symmetric fan -3 .. 3 times `step`.
std::array<std::int8_t, 16> alternating(std::int8_t step, int count)
{
    std::array<std::int8_t, 16> steps{};
    for (int k = 0; k < count; ++k)
        steps[k] = static_cast<std::int8_t>(k % 2 ? step : -step);
    return steps;
}

frame_description old_level(std::uint8_t level, std::string path)
{
    frame_description d;
    d.protocol_level = level;
    d.x_count = 40;
    d.y_count = 30;
    d.x_fan_steps = {1};
    d.y_fan_steps = {1};
    d.config_version = {1, 0, 0, 0};
    d.name = "older frame";
    d.path = std::move(path);
    // LED indices run through the 30 Y LEDs first, so sender 45 is X LED 15, while 3 lies on the Y
    // run.
    d.dead_senders = {3, 45};
    d.dead_receivers = {12};
    return d;
}

}  // namespace

frame_description demo_frame()
{
    frame_description d;
    d.protocol_level = 60;
    d.x_count = 48;
    d.y_count = 32;
    d.x_fan_size = 7;
    d.y_fan_size = 7;
    d.x_fan_steps = alternating(1, 6);
    d.y_fan_steps = alternating(2, 6);
    d.config_version = {2, 3, 0, 0};
    d.x_start_shield = 2;
    d.y_end_shield = 1;
    d.x_end_shield = 2;
    d.y_start_shield = 1;
    d.layout = 1;
    d.firmware_version = {1, 4, 2, 7};
    d.name = "demo frame 32 inch";
    d.id_word_1 = 0x00010203;
    d.id_word_2 = 0x0A0B0C0D;
    d.diagonal_inches = 32;
    // With 32 Y LEDs ahead of the X run, sender 50 is X LED 18 and receiver 71 is X LED 39; 5 and
    // 20 are on the Y run.
    d.dead_senders = {5, 50};
    d.dead_receivers = {20, 71};
    d.blocked_lines = {{40, 41}};
    d.frames_per_second = 100;
    d.path = "sim:demo";
    return d;
}

// Clears only the defects; the demo's shielding and fan geometry remain.
frame_description healthy_frame()
{
    frame_description d = demo_frame();
    d.dead_senders.clear();
    d.dead_receivers.clear();
    d.blocked_lines.clear();
    d.name = "healthy frame";
    d.path = "sim:healthy";
    return d;
}

frame_description level43_frame()
{
    return old_level(43, "sim:level43");
}

frame_description level44_frame()
{
    frame_description d = old_level(44, "sim:level44");
    d.config_version = {2, 0, 2, 0};
    return d;
}

frame_description level50_frame()
{
    return old_level(50, "sim:level50");
}

frame_description symmetric_frame()
{
    frame_description d = demo_frame();
    d.config_version = {2, 2, 0, 0};
    // Assigning a short list replaces all sixteen entries, so none of the demo's alternating steps
    // survive. The X offsets are running sums: 1, 1 + 2 = 3, 3 + 3 = 6.
    d.x_fan_steps = {1, 2, 3};  // -6 -3 -1 0 1 3 6
    d.y_fan_steps = {2};        // -6 -4 -2 0 2 4 6
    d.name = "symmetric frame";
    d.path = "sim:symmetric";
    return d;
}

frame_description fan5_frame()
{
    frame_description d = demo_frame();
    d.x_fan_size = 5;
    d.y_fan_size = 5;
    d.x_fan_steps = alternating(1, 4);
    d.y_fan_steps = alternating(1, 4);
    d.name = "five line frame";
    d.path = "sim:fan5";
    return d;
}

frame_description fan6_frame()
{
    frame_description d = demo_frame();
    d.x_fan_size = 6;
    d.y_fan_size = 6;
    // An even fan cannot be centred on zero, so its five steps reach one position further on the
    // positive side.
    d.x_fan_steps = {-1, 1, -1, 1, 1};  // -2 .. 3
    d.y_fan_steps = {-1, 1, -1, 1, 1};
    d.name = "six line frame";
    d.path = "sim:fan6";
    return d;
}

frame_description large_frame()
{
    frame_description d = demo_frame();
    d.x_count = 200;
    d.y_count = 120;
    // Chosen for 120 Y LEDs and 320 in all: 150 and 300 are X LEDs 30 and 180. A smaller frame
    // would need other indices.
    d.dead_senders = {7, 150, 300};
    d.dead_receivers = {60, 250};
    d.blocked_lines.clear();
    d.diagonal_inches = 98;
    d.name = "large frame";
    d.path = "sim:large";
    return d;
}

// Each call builds fresh copies, so a caller may alter what it gets. The keys are separate from
// the descriptions' own `name` and `path`.
std::vector<named_frame> preset_frames()
{
    return {{"demo", demo_frame()},       {"healthy", healthy_frame()},
            {"level43", level43_frame()}, {"level44", level44_frame()},
            {"level50", level50_frame()}, {"symmetric", symmetric_frame()},
            {"fan5", fan5_frame()},       {"fan6", fan6_frame()},
            {"large", large_frame()}};
}

}  // namespace sim
