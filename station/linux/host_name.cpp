/*
 * Reads the system's host name into a zeroed buffer whose last byte is withheld from gethostname
 * as a terminator; a failure gives an empty name.
 */
#include "station/host_name.h"

#include <unistd.h>

#include <climits>
#include <cstring>

namespace velmora::orvisto::station {

std::string host_name()
{
    char name[HOST_NAME_MAX + 1] = {};
    if (gethostname(name, sizeof name - 1) != 0)
        return {};
    return std::string(name, ::strnlen(name, sizeof name));
}

}  // namespace velmora::orvisto::station
