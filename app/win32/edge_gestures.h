#pragma once

#include <windows.h>

namespace velmora::orvisto {

// Turns off the system's edge swipes for `window` while it is full screen. Systems without
// them ignore this.
void DisableEdgeGestures(HWND window);

}  // namespace velmora::orvisto
