#include "app/translation.h"

#include <filesystem>

#include <wx/log.h>

#include "worker/controller_table.h"

namespace velmora::orvisto {

std::vector<std::filesystem::path> CatalogFolders()
{
    std::vector<std::filesystem::path> folders{"./locale/"};
    const auto executable = executable_path();
    if (executable.empty())
        return folders;
    const auto programs = executable.parent_path();
    std::error_code error;
    // The Windows download keeps its catalogs beside the programs.
    if (std::filesystem::is_directory(programs / "locale", error))
        folders.push_back(programs / "locale");
    for (const auto& prefix : {programs.parent_path(), programs.parent_path().parent_path()}) {
        const auto installed = prefix / "share" / "locale";
        if (std::filesystem::is_directory(installed, error)) {
            folders.push_back(installed);
            break;
        }
    }
    return folders;
}

void LoadTranslation(wxLocale& locale)
{
    // A system locale that is not installed would raise a modal warning before the window
    // comes up and block the program; without it the texts simply stay untranslated.
    wxLogNull quiet;
    locale.Init(wxLANGUAGE_DEFAULT, wxLOCALE_LOAD_DEFAULT);
    // In the system's own form of a path, wide on Windows: a program folder such as
    // "C:\Prüfung" reaches the toolkit whatever the code page.
    for (const auto& folder : CatalogFolders())
        wxLocale::AddCatalogLookupPathPrefix(wxString(folder.native()));
    locale.AddCatalog("orvisto");
}

}  // namespace velmora::orvisto
