#pragma once

#include <filesystem>
#include <vector>

#include <wx/intl.h>

namespace velmora::orvisto {

// Where the "orvisto" catalog is looked for, in this order: "./locale/" of the folder the
// program starts in, then the installation's share/locale, found from the executable (from
// <prefix>/bin, or one folder deeper as the demo in <prefix>/libexec/orvisto).
std::vector<std::filesystem::path> CatalogFolders();

// The system's language, with the "orvisto" catalog from the first of the catalog folders
// that has it.
void LoadTranslation(wxLocale& locale);

}  // namespace velmora::orvisto
