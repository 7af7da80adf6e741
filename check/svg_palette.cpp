/*
 * Supplies the report's colours and state names, from fixed tables for LED states and by blending
 * for reference levels.
 */
#include "check/svg_palette.h"

#include <array>
#include <cstdio>

namespace velmora::orvisto::check {
namespace {

struct rgb {
    double r, g, b;
};

constexpr rgb red{214, 39, 40}, yellow{242, 193, 46}, green{46, 158, 68};

rgb mix(const rgb& a, const rgb& b, double t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

}  // namespace

const std::string no_line_colour = "#e4e4e4";

const std::string& colour_of(led_state state)
{
    // Indexed by the state's numeric value, so the order here and in name_of() must follow the
    // enum.
    static const std::array<std::string, 4> colours{"#2e9e44", "#d62728", "#ff8c00", "#9e9e9e"};
    return colours[static_cast<std::size_t>(state)];
}

const std::string& name_of(led_state state)
{
    static const std::array<std::string, 4> names{"working", "dead", "intermittent", "shield"};
    return names[static_cast<std::size_t>(state)];
}

std::string level_colour(std::uint8_t level)
{
    const double t = level / 255.0;
    // Each half of the range has its own blend, meeting at yellow. Level 51 gives t = 0.2, so 0.4
    // of the way from red to yellow, which is #e1652a. Adding 0.5 below rounds to the nearest
    // step.
    const rgb c = t < 0.5 ? mix(red, yellow, t * 2) : mix(yellow, green, (t - 0.5) * 2);
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", static_cast<unsigned>(c.r + 0.5),
                  static_cast<unsigned>(c.g + 0.5), static_cast<unsigned>(c.b + 0.5));
    return text;
}

}  // namespace velmora::orvisto::check
