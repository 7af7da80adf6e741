#include "app/translation.h"

#include <wx/log.h>

namespace velmora::orvisto {

void LoadTranslation(wxLocale& locale)
{
    // A system locale that is not installed would raise a modal warning before the window
    // comes up and block the program; without it the texts simply stay untranslated.
    wxLogNull quiet;
    locale.Init(wxLANGUAGE_DEFAULT, wxLOCALE_LOAD_DEFAULT);
    wxLocale::AddCatalogLookupPathPrefix("./locale/");
    locale.AddCatalog("orvisto");
}

}  // namespace velmora::orvisto
