/*
 * Serves standard input through a `stream_input` that refers to `std::cin` without owning it.
 */
#include <iostream>

#include "station/technician_input.h"

namespace velmora::orvisto::station {

std::unique_ptr<technician_input> standard_input()
{
    return std::make_unique<stream_input>(std::cin);
}

}  // namespace velmora::orvisto::station
