#pragma once

#include <windows.h>

namespace velmora::orvisto::check {

// Whether a failed open of the lock file met another check's claim, from the error and the
// system status of that open: a file held without sharing, or one still being deleted as
// its holder lets go, which the error alone reports as a denied access.
bool held_by_another(DWORD error, NTSTATUS status);

}  // namespace velmora::orvisto::check
