#pragma once

#include <wx/intl.h>

namespace velmora::orvisto {

// The system's language, with the "orvisto" catalog looked up under "./locale/".
void LoadTranslation(wxLocale& locale);

}  // namespace velmora::orvisto
