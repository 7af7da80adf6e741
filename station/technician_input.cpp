/*
 * Reads a stream line by line, asking `give_up` once before each read and not during it.
 */
#include "station/technician_input.h"

namespace velmora::orvisto::station {

std::optional<std::string> stream_input::next_line(const std::function<bool()>& give_up)
{
    std::string line;
    if (give_up() || !std::getline(in, line))
        return std::nullopt;
    return line;
}

}  // namespace velmora::orvisto::station
