#pragma once

namespace velmora::orvisto {

// A windowed program started from a command prompt has no console of its own: from now on
// the standard streams write to the prompt's, where there is one.
void UseParentConsole();

}  // namespace velmora::orvisto
