/*
 * Answers help and version requests, and turns the other arguments into a WindowArguments or a
 * usage error. HandleCommandLine deals with a lone help or version option itself and otherwise
 * lets ReadWindowArguments walk the list, offering each position first to the display reader and
 * then to the toolkit's. Text goes to the caller's streams, and Finish turns the stream's state
 * into the exit status.
 */
#include "app/command_line.h"

#include <cstddef>
#include <string>
#include <vector>

#include "app/toolkit_options.h"
#include "app/translation.h"
#include "worker/controller_table.h"

namespace velmora::orvisto {
namespace {

// Kept apart from the 1 that Finish gives for output that could not be written.
constexpr int usage_error = 2;

}  // namespace

// So that a technician sees which table and which translations an installation picks up.
void PrintFiles(std::ostream& out)
{
    out << "Files:\n  controller table  ";
    const auto candidates = controller_table_candidates();
    if (const auto table = find_controller_table(candidates)) {
        out << table->u8string() << "\n";
    } else {
        out << "none found; looked for";
        for (const auto& candidate : candidates)
            out << " " << candidate.u8string();
        out << "\n";
    }
    out << "  translations      ";
    const char* separator = "";
    for (const auto& folder : CatalogFolders()) {
        out << separator << folder.u8string();
        separator = ", then ";
    }
    out << "\n";
}

namespace {

constexpr const char* usage =
    " [--help | --version | --list-monitors | [--monitor N] [TOOLKIT OPTION...]]\n";

void PrintHelp(const char* name, const char* summary, std::ostream& out)
{
    out << "Usage: " << name << usage << "\n"
        << summary << "\n\n"
        << "Options:\n"
        << "  -h, --help       show this help and exit\n"
        << "  --version        show the version and exit\n"
        << DisplayOptionsHelp(19) << "\n"
        << ToolkitOptionsHelp() << "\n";
    PrintFiles(out);
}

// Why `args` are not all display and toolkit options; empty when they are.
std::string ReadWindowArguments(const std::vector<std::string>& args, WindowArguments& run)
{
    // The header has no increment: each pass moves on by the length of the option read, which may
    // span more than one argument.
    for (std::size_t i = 0; i < args.size();) {
        ToolkitOption option = ReadDisplayOption(args, i, run.display);
        if (option.length == 0) {
            option = ReadToolkitOption(args, i);
            const auto from = args.begin() + static_cast<std::ptrdiff_t>(i);
            // A length of 0 makes this an empty range, so an argument the toolkit's reader does
            // not take adds nothing.
            run.toolkit.insert(run.toolkit.end(), from,
                               from + static_cast<std::ptrdiff_t>(option.length));
        }
        if (!option.error.empty())
            return option.error;
        if (option.length == 0) {
            const std::string& arg = args[i];
            // The caller has already answered a lone help or version option, so one found here has
            // company.
            if (arg == "--help" || arg == "-h" || arg == "--version")
                return "too many arguments";
            return (arg[0] == '-' ? "unknown option" : "unexpected argument") + (" '" + arg + "'");
        }
        i += option.length;
    }
    return "";
}

}  // namespace

int PrintVersion(const char* name, std::ostream& out)
{
    out << name << " " << ORVISTO_VERSION << "\n";
    return Finish(out);
}

int Finish(std::ostream& out)
{
    // Buffered text can still fail to reach its target, and the stream's state shows that once it
    // is flushed.
    out.flush();
    return out ? 0 : 1;
}

std::optional<int> HandleCommandLine(const char* name, const char* summary, int argc, char** argv,
                                     std::ostream& out, std::ostream& err, WindowArguments& run)
{
    // With argc 0 there is no program name to skip, and the list is empty.
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        PrintHelp(name, summary, out);
        return Finish(out);
    }
    if (args.size() == 1 && args[0] == "--version")
        return PrintVersion(name, out);
    const std::string error = ReadWindowArguments(args, run);
    if (error.empty())
        return std::nullopt;
    err << name << ": " << error << "\nUsage: " << name << usage;
    return usage_error;
}

}  // namespace velmora::orvisto
