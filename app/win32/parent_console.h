#pragma once

namespace velmora::orvisto {

// A windowed program started from a command prompt has no console of its own: from now on
// the standard streams that the prompt gave nothing (no file, no pipe) write to the
// prompt's console, where there is one.
void UseParentConsole();

}  // namespace velmora::orvisto
