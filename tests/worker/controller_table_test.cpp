/*
 * Checks the reader of the table of supported controllers and the search for the file it is read
 * from. The parsing tests feed text through read_controller_table and compare the ids, the model
 * names and the numbers of the lines it could not read. The lookup tests go from the list of
 * candidate paths to the first one that can be read, and then to its parsed entries. Two of them
 * write real files, in the test's temporary folder or beside the executable, and remove them
 * again.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <tuple>

#include "worker/controller_table.h"

namespace velmora::orvisto {
namespace {

using entry = std::tuple<unsigned, unsigned, std::string>;

// Turns the entries into tuples, which bring their own comparison. The unreadable line numbers are
// dropped here, so tests of bad lines call read_controller_table themselves.
std::vector<entry> parse(const std::string& text)
{
    std::istringstream in(text);
    std::vector<entry> entries;
    // Binding the loop to the member keeps the temporary table alive until the loop ends.
    for (const auto& id : read_controller_table(in).entries)
        entries.emplace_back(id.vendor_id, id.product_id, id.model);
    return entries;
}

// Ids are hexadecimal with or without a prefix, in either case. The model is the rest of the line:
// inner blanks and quotes stay, while a trailing comment, blanks and the carriage return go.
TEST(ControllerTable, ReadsEntriesInOrderAndSkipsCommentsAndBlankLines)
{
    const auto table = parse(
        "# header\n"
        "\n"
        "0x1209 0x0001 Virtual frame  # trailing comment\n"
        "   abcd\t0X00fF   55\" frame  \n"
        "2 1 Z\r\n"
        "0x0003 0x0004\n"
        "5 6   # no model name\r\n");
    const std::vector<entry> expected{{0x1209, 0x0001, "Virtual frame"},
                                      {0xABCD, 0x00FF, "55\" frame"},
                                      {2, 1, "Z"},
                                      {3, 4, ""},
                                      {5, 6, ""}};
    EXPECT_EQ(table, expected);
}

// The bad line is the fourth of the text, because the comment and the blank line before it count
// too. "0x10000" needs 17 bits and the 20-digit id overflows even 64, so neither may be cut down
// to an id that fits.
TEST(ControllerTable, MalformedLinesAreLeftOutAndNamedByTheirNumber)
{
    for (const char* line : {
             "0x1209 Only-two-fields",
             "0x1209",
             "12g9 0001 Bad hex",
             "0x 0001 Prefix only",
             "0x10000 0001 Too big",
             "1209 FFFFFFFFFFFFFFFFFFFF Far too big",
             "-1 0001 Negative",
             "0x1209:0x0001 One field",
         }) {
        SCOPED_TRACE(line);
        std::istringstream text("# header\n\n1 2 Good\n" + std::string(line) + "\n3 4\n");
        const controller_table table = read_controller_table(text);
        ASSERT_EQ(table.entries.size(), 2u);
        EXPECT_EQ(table.entries[0].model, "Good");
        EXPECT_EQ(table.entries[1].vendor_id, 3);
        EXPECT_EQ(table.unreadable_lines, std::vector<std::size_t>{4});
    }
}

TEST(ControllerTable, CommentsBlankLinesAndLinesWithoutModelAreNotUnreadable)
{
    std::istringstream text("# 1209 0001 Commented out\n  \t\r\n   # indented\n\n5 6\r\n7 8 # c\n");
    const controller_table table = read_controller_table(text);
    EXPECT_EQ(table.entries.size(), 2u);
    EXPECT_TRUE(table.unreadable_lines.empty());
}

TEST(ControllerTable, ShippedTableListsNoTestIds)
{
    std::ifstream shipped(ORVISTO_SHIPPED_TABLE);
    // A file that did not open would give no entries, and the loop below would pass without
    // checking one.
    ASSERT_TRUE(shipped);
    const controller_table table = read_controller_table(shipped);
    EXPECT_TRUE(table.unreadable_lines.empty());
    for (const auto& entry : table.entries)
        EXPECT_FALSE(entry.vendor_id == 0x1209 && entry.product_id == 0x0001);
}

TEST(ControllerTable, LooksBesideTheExecutableThenInTheAdministratorsCopyThenTheShippedOne)
{
#ifdef _WIN32
    const std::filesystem::path administrators = std::getenv("ProgramData");
#else
    const std::filesystem::path administrators = ORVISTO_SYSCONFDIR;
#endif
    const auto executable = executable_path();
    // The stem leaves out the extension an executable has on Windows.
    EXPECT_EQ(executable.stem(), "worker_table_tests");
    const auto folder = executable.parent_path();
    // For /x/bin/worker_table_tests the first path is in /x/bin and the last is
    // /x/share/orvisto/controllers.txt.
    const std::vector<std::filesystem::path> expected{
        folder / "controllers.txt", administrators / "orvisto" / "controllers.txt",
        folder.parent_path() / "share" / "orvisto" / "controllers.txt"};
    EXPECT_EQ(controller_table_candidates(), expected);
}

TEST(ControllerTable, TheFirstReadableCandidateIsTheTable)
{
    const auto folder = std::filesystem::path(testing::TempDir()) / "controller_table_test";
    std::filesystem::create_directories(folder);
    const auto missing = folder / "missing.txt", first = folder / "first.txt",
               second = folder / "second.txt";
    std::filesystem::remove(missing);
    std::ofstream(first) << "1 2 First\n1 2 3 4\nx\n";
    std::ofstream(second) << "3 4 Second\n";

    EXPECT_EQ(find_controller_table({missing, first, second}), first);
    EXPECT_EQ(find_controller_table({missing, second, first}), second);
    EXPECT_EQ(find_controller_table({missing}), std::nullopt);

    // The candidates come back whole, including the missing one, and a bad line does not make the
    // search move on to the second file.
    const located_table located = locate_controller_table({missing, first, second});
    EXPECT_EQ(located.candidates, (std::vector<std::filesystem::path>{missing, first, second}));
    EXPECT_EQ(located.file, first);
    ASSERT_EQ(located.table.entries.size(), 2u);
    EXPECT_EQ(located.table.entries[1].model, "3 4");
    EXPECT_EQ(located.table.unreadable_lines, std::vector<std::size_t>{3});

    const located_table none = locate_controller_table({missing});
    EXPECT_EQ(none.candidates, std::vector<std::filesystem::path>{missing});
    EXPECT_EQ(none.file, std::nullopt);
    EXPECT_TRUE(none.table.entries.empty());
    std::filesystem::remove_all(folder);
}

TEST(ControllerTable, InstalledTableIsFoundBesideTheExecutable)
{
    const auto beside = executable_path().parent_path() / "controllers.txt";
    std::ofstream(beside) << "0x1209 0x0001 Beside\n";
    const auto table = locate_controller_table(controller_table_candidates()).table.entries;
    // Removed before the assertions, since a failed ASSERT returns at once and would leave a file
    // that later lookups find first.
    std::filesystem::remove(beside);
    ASSERT_EQ(table.size(), 1u);
    EXPECT_EQ(table[0].model, "Beside");
}

}  // namespace
}  // namespace velmora::orvisto
