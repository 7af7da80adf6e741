/*
 * Turns the outcome of the device search into one message for the reader. SearchLine chooses the
 * message by the finding, and the helpers fill in paths, ids, table lines or the system's reason.
 * The state is only read, so the line can be built anew on each repaint.
 */
#include "views/search_line.h"

#include <cerrno>
#include <cstring>

#include <wx/intl.h>
#include <wx/log.h>

namespace velmora::orvisto {
namespace {

using finding = search_state::finding;

// The separator goes before an item once there is text, so three items get two commas and an empty
// list gives an empty string.
template <typename Items, typename Format>
wxString Joined(const Items& items, Format format)
{
    wxString text;
    for (const auto& item : items)
        text << (text.empty() ? "" : ", ") << format(item);
    return text;
}

wxString Text(const std::string& path)
{
    // FromUTF8 returns an empty string for bytes that are not valid UTF-8, which leaves the path's
    // place in the message blank.
    return wxString::FromUTF8(path);
}

wxString Ids(const device_ids& ids)
{
    // Hexadecimal, padded to four digits: 0x1ab and 0x2 give "01ab:0002".
    return wxString::Format("%04x:%04x", ids.vendor_id, ids.product_id);
}

// A typing error in an added line leaves its frame unlisted: name the line.
wxString WithUnreadableLines(const wxString& line, const search_state& state)
{
    if (state.unreadable_lines.empty())
        return line;
    const wxString numbers = Joined(state.unreadable_lines, [](std::size_t n) {
        // The width of size_t depends on the platform; the cast makes the argument match %llu.
        return wxString::Format("%llu", (unsigned long long)n);
    });
    return line + " " + wxString::Format(_("(unreadable table lines: %s)"), numbers);
}

wxString NoListedDevice(const search_state& state)
{
    // With no device present there are no ids to name, and the longer message would end in an
    // empty list.
    if (state.present.empty())
        return _("No HID device of the vendor page 0xFF00 has an id of the controller table");
    return wxString::Format(
        _("No HID device of the vendor page 0xFF00 has an id of the controller table; those "
          "present have %s"),
        Joined(state.present, Ids));
}

#ifdef __WXMSW__
// The system's reasons arrive as errno values, which the system's own messages do not
// know.
wxString Unopenable(const search_state& state)
{
    if (state.error == EBUSY)
        return wxString::Format(
            _("The listed device %s cannot be opened: another program holds it"), Text(state.node));
    if (state.error == EACCES || state.error == EPERM)
        return wxString::Format(_("The listed device %s cannot be opened (access denied)"),
                                Text(state.node));
    return wxString::Format(_("The listed device %s cannot be opened (%s)"), Text(state.node),
                            wxString(std::strerror(state.error)));
}
#else
wxString Unopenable(const search_state& state)
{
    if (state.error == EACCES || state.error == EPERM)
        return wxString::Format(_("The listed device %s cannot be opened (permission denied): "
                                  "install the udev rule or join its group"),
                                Text(state.node));
    // Here the stored error is handed on as the system's own code, so wxWidgets can supply the
    // text without strerror.
    return wxString::Format(_("The listed device %s cannot be opened (%s)"), Text(state.node),
                            wxSysErrorMsgStr(state.error));
}
#endif

}  // namespace

wxString SearchLine(const search_state& state)
{
    // There is no default label: a finding added without a case ends at the empty string below,
    // and the connecting screen then leaves out its second line.
    switch (state.seen) {
    case finding::nothing:
        break;
    case finding::no_table:
        return wxString::Format(_("No controller table found; looked for %s"),
                                Joined(state.table_candidates, Text));
    case finding::empty_table:
        return WithUnreadableLines(
            wxString::Format(_("The controller table %s lists no touch frame"),
                             Text(state.table_file)),
            state);
    case finding::no_listed_device:
        // A device may count as unlisted because its own table line could not be read, so those
        // lines are named here as well.
        return WithUnreadableLines(NoListedDevice(state), state);
    case finding::unopenable:
        return Unopenable(state);
    case finding::not_answering:
        return wxString::Format(
            _("The listed device %s opens, but gives no usable description of a touch frame"),
            Text(state.node));
    }
    return wxString();
}

}  // namespace velmora::orvisto
