/*
 * Runs search_controller against simulated devices and checks the path it returns together with
 * the search_state that explains an empty one. Each test registers devices with a scoped source,
 * which the search sees without being handed it, and passes a located_table that table_from builds
 * from text. The findings go from no table, through a table without entries and no listed device,
 * to a listed device that refuses to open. A controller that opens leaves the finding at nothing.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <sstream>

#include "sim/presets.h"
#include "sim/source.h"
#include "worker/search.h"

namespace velmora::orvisto {
namespace {

using finding = search_state::finding;

// Parses the text as if it came from the second of two candidate paths, so a test can tell the
// file used from the places tried.
located_table table_from(const std::string& text)
{
    std::istringstream lines(text);
    return {{"/first/controllers.txt", "/second/controllers.txt"},
            std::filesystem::path("/second/controllers.txt"),
            read_controller_table(lines)};
}

std::vector<std::string> ids_of(const search_state& state)
{
    std::vector<std::string> ids;
    for (const auto& id : state.present) {
        // Four hex digits, a colon, four more digits and the terminating zero fill the ten bytes
        // exactly, as in "04d8:0c02".
        char text[10];
        std::snprintf(text, sizeof text, "%04x:%04x", id.vendor_id, id.product_id);
        ids.emplace_back(text);
    }
    return ids;
}

TEST(Search, WithoutATableNamesWhereItLooked)
{
    sim::scoped_source source;
    source.get().add(sim::demo_frame());
    located_table none = table_from("");
    // Clearing the file is what makes this no_table; an empty table that still has its file is
    // reported as empty_table.
    none.file.reset();

    const search_result result = search_controller(none);
    EXPECT_EQ(result.path, "");
    EXPECT_EQ(result.state.seen, finding::no_table);
    EXPECT_EQ(result.state.table_candidates,
              (std::vector<std::string>{"/first/controllers.txt", "/second/controllers.txt"}));
}

TEST(Search, ATableWithoutEntriesIsNamedWithItsUnreadableLines)
{
    sim::scoped_source source;
    source.get().add(sim::demo_frame());
    const struct {
        const char* text;
        std::vector<std::size_t> unreadable;
    } cases[] = {
        {"", {}},
        {"# only comments\n\n", {}},
        {"# ids\n0x1209:0x0001 Frame\n\n1209 0001x\n", {2, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const search_result result = search_controller(table_from(c.text));
        EXPECT_EQ(result.path, "");
        EXPECT_EQ(result.state.seen, finding::empty_table);
        EXPECT_EQ(result.state.table_file, "/second/controllers.txt");
        EXPECT_EQ(result.state.unreadable_lines, c.unreadable);
    }
}

// Devices other than a listed controller, as the system may show them beside a frame that
// is not listed or not there.
TEST(Search, WithoutAListedDeviceNamesTheVendorPageIdsPresent)
{
    const struct {
        const char* name;
        std::vector<std::string> present;
        void (*add)(sim::source&);
    } cases[] = {
        {"nothing", {}, [](sim::source&) {}},
        {"a mouse and a keyboard that refuses, of the ids listed",
         {},
         [](sim::source& s) {
             // Both carry the listed id but sit on page 0x0001, so they count neither as a
             // refusing controller nor among the ids present.
             s.add_other(0x1209, 0x0001, 0x0001, "sim:mouse");
             s.add_unopenable({"sim:keyboard", EACCES, 0x1209, 0x0001, 0x0001});
         }},
        {"two unlisted vendor-page devices, one twice, one refusing",
         {"04d8:0c02", "2222:3333"},
         [](sim::source& s) {
             s.add_other(0x04D8, 0x0C02, 0xFF00, "sim:other");
             s.add_other(0x04D8, 0x0C02, 0xFF00, "sim:other-2");
             s.add_unopenable({"sim:refusing", EACCES, 0x2222, 0x3333, 0xFF00});
             s.add_other(0x1209, 0x0001, 0x0001, "sim:mouse");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim::scoped_source source;
        c.add(source.get());
        // The second line has a fifth digit in its product id and is reported as unreadable, while
        // the first still serves the search.
        const search_result result =
            search_controller(table_from("1209 0001 Virtual frame\n1209 00011\n"));
        EXPECT_EQ(result.path, "");
        EXPECT_EQ(result.state.seen, finding::no_listed_device);
        EXPECT_EQ(ids_of(result.state), c.present);
        EXPECT_EQ(result.state.unreadable_lines, std::vector<std::size_t>{2});
    }
}

TEST(Search, AListedDeviceThatRefusesToOpenIsNamedWithItsError)
{
    sim::scoped_source source;
    source.get().add_other(0x04D8, 0x0C02, 0xFF00, "sim:other");
    source.get().add_unopenable({"/dev/hidraw3", EACCES, 0x1209, 0x0001, 0xFF00});
    // Refuses with a different error, so the checks show that the first refusing device is
    // reported and not the last.
    source.get().add_unopenable({"/dev/hidraw4", EBUSY, 0x1209, 0x0001, 0xFF00});

    const search_result result = search_controller(table_from("1209 0001\n"));
    EXPECT_EQ(result.path, "");
    EXPECT_EQ(result.state.seen, finding::unopenable);
    EXPECT_EQ(result.state.node, "/dev/hidraw3");
    EXPECT_EQ(result.state.error, EACCES);
}

TEST(Search, AListedDeviceThatOpensIsFoundBeforeOneThatRefuses)
{
    sim::scoped_source source;
    // Registered first and still passed over: a refusal does not end the search, and it leaves no
    // finding once another device opens.
    source.get().add_unopenable({"/dev/hidraw3", EACCES, 0x1209, 0x0001, 0xFF00});
    source.get().add(sim::demo_frame());

    const search_result result = search_controller(table_from("1209 0001\n"));
    EXPECT_EQ(result.path, sim::demo_frame().path);
    EXPECT_EQ(result.state.seen, finding::nothing);
}

}  // namespace
}  // namespace velmora::orvisto
