#pragma once

// The HID class driver's headers, which declare their functions without C linkage.
// hidsdi.h brings hidpi.h after the usage types that it needs.
#include <windows.h>

extern "C" {
#include <hidsdi.h>
}
