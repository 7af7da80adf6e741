#pragma once

#include <wx/string.h>

#include "worker/search_state.h"

namespace velmora::orvisto {

// The connecting screen's second line: why the search finds no controller, in the
// reader's language; empty when there is nothing to tell.
wxString SearchLine(const search_state& state);

}  // namespace velmora::orvisto
