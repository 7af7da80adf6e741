/*
 * Asks Windows for the computer's NetBIOS name and gives an empty string when the call fails.
 */
#include "station/host_name.h"

#include <windows.h>

namespace velmora::orvisto::station {

std::string host_name()
{
    char name[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD length = sizeof name;
    if (!GetComputerNameA(name, &length))
        return {};
    // On success `length` no longer counts the terminating null.
    return std::string(name, length);
}

}  // namespace velmora::orvisto::station
