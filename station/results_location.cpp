/*
 * Works out where results and recordings go and makes those folders. Paths are handed out as
 * UTF-8; a failure gives an empty string and a message in error, which is left alone on success.
 */
#include "station/results_location.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace velmora::orvisto::station {
namespace {

namespace fs = std::filesystem;

#ifdef _WIN32
// The system's own form of the name, whatever the process's code page.
fs::path data_folder()
{
    const wchar_t* value = _wgetenv(L"LOCALAPPDATA");
    return value ? value : L"";
}
#else
std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

fs::path data_folder()
{
    // Relative values are to be ignored, as the base directory rules say.
    const fs::path xdg = environment("XDG_DATA_HOME");
    // An unset variable gives an empty path, which is not absolute, so it falls through to HOME as
    // a relative one does.
    if (xdg.is_absolute())
        return xdg;
    const std::string home = environment("HOME");
    return home.empty() ? fs::path() : fs::path(home) / ".local" / "share";
}
#endif

bool make_folder(const fs::path& folder, std::string& error)
{
    std::error_code failure;
    fs::create_directories(folder, failure);
    // The error code decides, because create_directories also returns false for a folder that
    // already exists.
    if (failure)
        error = "cannot make the folder " + folder.u8string() + ": " + failure.message();
    return !failure;
}

}  // namespace

std::string default_results_file(std::string& error)
{
    const fs::path base = data_folder();
    if (base.empty()) {
        error = "no data folder to keep the results in (give --results)";
        return {};
    }
    const fs::path folder = base / "orvisto";
    return make_folder(folder, error) ? (folder / "results.sqlite").u8string() : std::string();
}

std::string recordings_folder(const std::string& results_file, std::string& error)
{
    // Made absolute first, so that a bare "line.sqlite" used in /srv gives /srv/recordings.
    const fs::path folder = fs::absolute(fs::u8path(results_file)).parent_path() / "recordings";
    return make_folder(folder, error) ? folder.u8string() : std::string();
}

}  // namespace velmora::orvisto::station
