#include "app/command_line.h"

#include <string>

#include "app/translation.h"
#include "worker/controller_table.h"

namespace velmora::orvisto {
namespace {

constexpr int usage_error = 2;

}  // namespace

// So that a technician sees which table and which translations an installation picks up.
void PrintFiles(std::ostream& out)
{
    out << "Files:\n  controller table  ";
    const auto candidates = controller_table_candidates();
    if (const auto table = find_controller_table(candidates)) {
        out << table->string() << "\n";
    } else {
        out << "none found; looked for";
        for (const auto& candidate : candidates)
            out << " " << candidate.string();
        out << "\n";
    }
    out << "  translations      ";
    const char* separator = "";
    for (const auto& folder : CatalogFolders()) {
        out << separator << folder;
        separator = ", then ";
    }
    out << "\n";
}

namespace {

void PrintHelp(const char* name, const char* summary, std::ostream& out)
{
    out << "Usage: " << name << " [--help | --version]\n\n"
        << summary << "\n\n"
        << "Options:\n"
        << "  -h, --help   show this help and exit\n"
        << "  --version    show the version and exit\n\n";
    PrintFiles(out);
}

}  // namespace

int PrintVersion(const char* name, std::ostream& out)
{
    out << name << " " << ORVISTO_VERSION << "\n";
    return Finish(out);
}

int Finish(std::ostream& out)
{
    out.flush();
    return out ? 0 : 1;
}

std::optional<int> HandleCommandLine(const char* name, const char* summary, int argc, char** argv,
                                     std::ostream& out, std::ostream& err)
{
    if (argc < 2)
        return std::nullopt;
    const std::string argument = argv[1];
    if (argc > 2) {
        err << name << ": too many arguments\n";
    } else if (argument == "--help" || argument == "-h") {
        PrintHelp(name, summary, out);
        return Finish(out);
    } else if (argument == "--version") {
        return PrintVersion(name, out);
    } else {
        err << name << ": " << (argument[0] == '-' ? "unknown option" : "unexpected argument")
            << " '" << argument << "'\n";
    }
    err << "Usage: " << name << " [--help | --version]\n";
    return usage_error;
}

}  // namespace velmora::orvisto
