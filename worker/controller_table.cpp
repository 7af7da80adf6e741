/*
 * Finds and parses the text table of supported controllers. Candidate paths are built from the
 * executable's folder and the administrator's folder, the first that opens is chosen, and its
 * lines become entries or numbers of unreadable lines. A missing file is no error: the result then
 * has no file and an empty table, but still lists where it was looked for.
 */
#include "worker/controller_table.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#ifdef _WIN32
#include <windows.h>
#endif

namespace velmora::orvisto {
namespace {

std::optional<std::uint16_t> parse_id(std::string text)
{
    // A bare "0x" is too short to lose its prefix and then fails on the 'x'.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        text.erase(0, 2);
    // Four hex digits at most keep the value within 16 bits, so the final cast loses nothing.
    if (text.empty() || text.size() > 4)
        return std::nullopt;
    std::uint32_t value = 0;
    for (const char c : text) {
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return std::nullopt;
        // For "1f" the value goes from 1 to 1 * 16 + 15 = 31.
        value = value * 16 + static_cast<std::uint32_t>(digit);
    }
    return static_cast<std::uint16_t>(value);
}

bool blank(const std::string& line)
{
    // Without a '#', find gives npos and substr keeps the whole line.
    const std::string content = line.substr(0, line.find('#'));
    // The unsigned parameter matters: isspace is undefined for negative char values other than
    // EOF. Empty content counts as blank.
    return std::all_of(content.begin(), content.end(),
                       [](unsigned char c) { return std::isspace(c) != 0; });
}

std::optional<controller_id> parse_line(const std::string& line)
{
    std::istringstream fields(line.substr(0, line.find('#')));
    std::string vendor, product, model;
    if (!(fields >> vendor >> product))
        return std::nullopt;
    // The model is the rest of the line, inner spaces included: "12 34 Big Frame # note" gives
    // "Big Frame". If nothing follows the product id, getline fails and the model stays empty,
    // which is accepted.
    std::getline(fields >> std::ws, model);
    // This also removes the '\r' of a Windows line ending read on another system.
    while (!model.empty() && std::isspace(static_cast<unsigned char>(model.back())))
        model.pop_back();
    const auto vendor_id = parse_id(vendor);
    const auto product_id = parse_id(product);
    if (!vendor_id || !product_id)
        return std::nullopt;
    return controller_id{*vendor_id, *product_id, model};
}

// Windows has no sysconfdir: the machine's settings live in its ProgramData folder.
std::filesystem::path administrators_folder()
{
#ifdef _WIN32
    const wchar_t* data = _wgetenv(L"ProgramData");
    return std::filesystem::path(data && *data ? data : L"C:\\ProgramData") / "orvisto";
#else
    return std::filesystem::path(ORVISTO_SYSCONFDIR) / "orvisto";
#endif
}

}  // namespace

std::filesystem::path executable_path()
{
#ifdef _WIN32
    wchar_t buffer[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, buffer, MAX_PATH);
    // A path that does not fit is cut and reported with length MAX_PATH, so it gives an empty path
    // rather than a wrong one.
    return length > 0 && length < MAX_PATH ? std::filesystem::path(buffer, buffer + length)
                                           : std::filesystem::path();
#else
    // The overload with an error code gives an empty path on failure instead of throwing.
    std::error_code error;
    return std::filesystem::read_symlink("/proc/self/exe", error);
#endif
}

controller_table read_controller_table(std::istream& text)
{
    controller_table table;
    std::string line;
    // Every line is counted, blank ones too, so the numbers match those in a text editor.
    for (std::size_t number = 1; std::getline(text, line); ++number) {
        if (auto entry = parse_line(line))
            table.entries.push_back(std::move(*entry));
        else if (!blank(line))
            table.unreadable_lines.push_back(number);
    }
    return table;
}

std::vector<std::filesystem::path> controller_table_candidates()
{
    const std::filesystem::path administrators = administrators_folder() / "controllers.txt";
    const auto executable = executable_path();
    if (executable.empty())
        return {administrators};
    const auto folder = executable.parent_path();
    // For /opt/x/bin/program, the first is in /opt/x/bin and the last in /opt/x/share/orvisto.
    return {folder / "controllers.txt", administrators,
            folder.parent_path() / "share" / "orvisto" / "controllers.txt"};
}

std::optional<std::filesystem::path> find_controller_table(
    const std::vector<std::filesystem::path>& candidates)
{
    for (const auto& candidate : candidates)
        if (std::ifstream(candidate))
            return candidate;
    return std::nullopt;
}

located_table locate_controller_table(std::vector<std::filesystem::path> candidates)
{
    located_table located;
    // The search must come before the move, which leaves `candidates` without its paths.
    located.file = find_controller_table(candidates);
    located.candidates = std::move(candidates);
    if (located.file) {
        std::ifstream file(*located.file);
        located.table = read_controller_table(file);
    }
    return located;
}

}  // namespace velmora::orvisto
