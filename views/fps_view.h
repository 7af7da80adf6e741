#pragma once

#include <cstdint>

#include "views/picture.h"

namespace velmora::orvisto {

// How many scan frames the controller delivered in the worker's last counting window.
void DrawFpsTest(Picture& picture, std::uint32_t framesPerSecond);

}  // namespace velmora::orvisto
