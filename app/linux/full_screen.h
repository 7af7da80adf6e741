#pragma once

#include <optional>

#include <wx/gdicmn.h>

class wxTopLevelWindow;

namespace velmora::orvisto {

// After the toolkit made `window` full screen: keeps it to the one display whose area is
// `area`, number `monitor` when the user chose one.
void KeepToDisplay(wxTopLevelWindow& window, const wxRect& area, std::optional<unsigned> monitor);

}  // namespace velmora::orvisto
