/*
 * Feeds one table of good and bad lines both to the program's reader and to the external rule
 * generator, and checks that they agree. The generator runs through a shell on a temporary copy of
 * the table, and its output is reduced to the lines that carry rules. One test compares the vendor
 * and product pairs, the other pins the conditions and grants of each rule line.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "worker/controller_table.h"

namespace velmora::orvisto {
namespace {

using ids = std::vector<std::pair<unsigned, unsigned>>;

// Well-formed and malformed lines alike: the rule must follow the program's reading of them.
const char* const table_text =
    "# vendor product model\n"
    "\n"
    "0x1209 0x0001 Virtual frame  # trailing comment\n"
    "   abcd\t0X00fF   55\" frame  \n"
    "2 1 Windows line end\r\n"
    "0x0003 0x0004\n"
    "5 6   # no model name\r\n"
    "0x1209 Only-two-fields\n"
    "12g9 0001 Bad hex\n"
    "0x 0001 Prefix only\n"
    "0x10000 0001 Too big\n"
    "-1 0001 Negative\n"
    "# 1209 0001 Commented out\n";

std::vector<std::string> rule_lines(const std::string& table)
{
    const auto file = std::filesystem::path(testing::TempDir()) / "udev_rule_test_table.txt";
    // The unnamed stream is flushed and closed at the end of this statement, so the generator
    // finds the whole table.
    std::ofstream(file) << table;
    // Quoted: the checkout may sit in a folder whose name has spaces.
    const std::string command = "'" + std::string(MAKE_UDEV_RULE) + "' '" + file.string() + "'";
    FILE* pipe = popen(command.c_str(), "r");
    EXPECT_NE(pipe, nullptr);
    std::string output;
    char buffer[256];
    while (pipe && fgets(buffer, sizeof buffer, pipe))
        output += buffer;
    // The output is read to its end before pclose, which waits for the generator; a failed start
    // counts as -1 and fails here too.
    EXPECT_EQ(pipe ? pclose(pipe) : -1, 0);
    std::filesystem::remove(file);

    std::vector<std::string> lines;
    std::istringstream text(output);
    for (std::string line; std::getline(text, line);)
        if (!line.empty() && line[0] != '#')
            lines.push_back(line);
    return lines;
}

TEST(UdevRule, CoversExactlyTheControllersTheProgramReadsFromTheTable)
{
    std::istringstream table(table_text);
    ids program;
    for (const auto& entry : read_controller_table(table).entries)
        program.emplace_back(entry.vendor_id, entry.product_id);

    // Exactly four lower-case digits are accepted, so "2 1" must come out as 0002 and 0001, and
    // 0X00fF as 00ff.
    const std::regex match(
        R"re(ATTRS\{idVendor\}=="([0-9a-f]{4})", ATTRS\{idProduct\}=="([0-9a-f]{4})")re");
    ids rule;
    for (const auto& line : rule_lines(table_text)) {
        std::smatch found;
        ASSERT_TRUE(std::regex_search(line, found, match)) << line;
        rule.emplace_back(std::stoul(found[1], nullptr, 16), std::stoul(found[2], nullptr, 16));
    }
    // Comparing vectors also pins the order and the number of repeats.
    EXPECT_EQ(rule, program);
    // The five are 1209:0001, abcd:00ff, 0002:0001, 0003:0004 and 0005:0006. The fixed count keeps
    // two empty lists from passing as agreement.
    EXPECT_EQ(rule.size(), 5u);
}

// The local session's user through the uaccess tag, an unattended station's account through
// the group; nobody else.
TEST(UdevRule, GrantsAccessToTheLocalSessionAndTheGroupPlugdevOnly)
{
    const auto lines = rule_lines(table_text);
    ASSERT_FALSE(lines.empty());
    for (const auto& line : lines) {
        EXPECT_EQ(line.rfind("KERNEL==\"hidraw*\", SUBSYSTEM==\"hidraw\", ", 0), 0u) << line;
        EXPECT_NE(line.find(", TAG+=\"uaccess\", GROUP=\"plugdev\", MODE=\"0660\""),
                  std::string::npos)
            << line;
        for (const char* assignment : {"OWNER", "RUN", "SYMLINK"})
            EXPECT_EQ(line.find(assignment), std::string::npos) << line;
    }
}

}  // namespace
}  // namespace velmora::orvisto
