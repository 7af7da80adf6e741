/*
 * Compares the sentence SearchLine makes from a search_state with the full expected text, one case
 * per finding and variant. Seen() supplies a state whose paths are all filled in, and a test then
 * adds the error, the ids or the unreadable lines its case needs. The texts for a device that
 * cannot be opened differ between Windows and other platforms, so they are chosen at compile time
 * and shared by the cases.
 */
#include <gtest/gtest.h>

#include <cerrno>

#include <wx/log.h>

#include "views/search_line.h"

namespace velmora::orvisto {
namespace {

using finding = search_state::finding;

search_state Seen(finding what)
{
    // Paths and node are filled in for every finding, so a line that mentioned one that does not
    // belong to its finding would fail the comparison. Error, present ids and unreadable lines
    // keep their defaults.
    search_state state;
    state.seen = what;
    state.table_candidates = {"/opt/bin/controllers.txt", "/etc/orvisto/controllers.txt"};
    state.table_file = "/etc/orvisto/controllers.txt";
    state.node = "/dev/hidraw3";
    return state;
}

#ifdef __WXMSW__
// The Windows source's reasons, which no udev rule mends.
const wxString deniedLine = "The listed device /dev/hidraw3 cannot be opened (access denied)";
// On Windows a busy device gets a fixed sentence, with no system error text in it.
const wxString busyLine =
    "The listed device /dev/hidraw3 cannot be opened: another program holds it";
#else
const wxString deniedLine =
    "The listed device /dev/hidraw3 cannot be opened (permission denied): install the udev "
    "rule or join its group";
// The system's own text for the error depends on platform and language, so the expectation asks
// for it instead of spelling it out.
const wxString busyLine =
    "The listed device /dev/hidraw3 cannot be opened (" + wxSysErrorMsgStr(EBUSY) + ")";
#endif

TEST(SearchLine, SaysWhatTheSearchSaw)
{
    search_state unreadable = Seen(finding::empty_table);
    unreadable.unreadable_lines = {3, 12};
    search_state present = Seen(finding::no_listed_device);
    // Ids are shown as four lower-case hexadecimal digits each, padded with zeros: 0xA must come
    // out as 000a.
    present.present = {{0x04D8, 0x0C02}, {0x1209, 0xA}};
    search_state presentAndUnreadable = present;
    presentAndUnreadable.unreadable_lines = {7};
    search_state denied = Seen(finding::unopenable);
    denied.error = EACCES;
    // EPERM must read exactly like EACCES: both are a matter of permission, so both get the same
    // advice.
    search_state notPermitted = denied;
    notPermitted.error = EPERM;
    // An error other than a permission one, so the advice about permissions must not appear.
    search_state busy = Seen(finding::unopenable);
    busy.error = EBUSY;
    // Lines that cannot be read are named only where the table is the likely fault.
    search_state unopenableWithUnreadable = denied;
    unopenableWithUnreadable.unreadable_lines = {2};

    // The first case expects an empty line, meaning there is nothing to tell. Several candidates,
    // line numbers or ids are joined with a comma and a space, in the order the state holds them.
    const struct {
        const char* name;
        search_state state;
        wxString line;
    } cases[] = {
        {"nothing", Seen(finding::nothing), ""},
        {"no table", Seen(finding::no_table),
         "No controller table found; looked for /opt/bin/controllers.txt, "
         "/etc/orvisto/controllers.txt"},
        {"empty table", Seen(finding::empty_table),
         "The controller table /etc/orvisto/controllers.txt lists no touch frame"},
        {"empty table, lines unreadable", unreadable,
         "The controller table /etc/orvisto/controllers.txt lists no touch frame "
         "(unreadable table lines: 3, 12)"},
        {"no listed device, none present", Seen(finding::no_listed_device),
         "No HID device of the vendor page 0xFF00 has an id of the controller table"},
        {"no listed device, others present", present,
         "No HID device of the vendor page 0xFF00 has an id of the controller table; those "
         "present have 04d8:0c02, 1209:000a"},
        {"no listed device, line unreadable", presentAndUnreadable,
         "No HID device of the vendor page 0xFF00 has an id of the controller table; those "
         "present have 04d8:0c02, 1209:000a (unreadable table lines: 7)"},
        {"permission denied", denied, deniedLine},
        {"not permitted", notPermitted, deniedLine},
        {"unopenable, table line unreadable", unopenableWithUnreadable, deniedLine},
        {"busy", busy, busyLine},
        {"not answering", Seen(finding::not_answering),
         "The listed device /dev/hidraw3 opens, but gives no usable description of a touch "
         "frame"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SearchLine(c.state), c.line);
    }
}

TEST(SearchLine, ShowsPathsWrittenInUtf8)
{
    search_state state = Seen(finding::empty_table);
    // The two bytes C3 BC are one letter in UTF-8. Converted with a single-byte encoding they
    // would show as two wrong characters.
    state.table_file = "/home/m\xC3\xBCller/controllers.txt";
    // FromUTF8 is needed for the expectation too: a plain literal would be converted with the
    // current locale's encoding, which need not be UTF-8.
    EXPECT_EQ(SearchLine(state),
              wxString::FromUTF8("The controller table /home/m\xC3\xBCller/controllers.txt lists "
                                 "no touch frame"));
}

}  // namespace
}  // namespace velmora::orvisto
