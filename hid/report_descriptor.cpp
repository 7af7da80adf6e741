/*
 * Walks a report descriptor item by item and sums up its top-level collections. `run` decodes each
 * short item and hands it to the main, global or local handler: global items change `state`, the
 * first usage waits for the next main item, and main items open and close collections or add field
 * bits. A handler that returns false ends the parse, and `parse_report_descriptor` then gives
 * nothing. Lengths are worked out in `result`, after the whole descriptor has been read, because
 * later fields can still lengthen a report.
 */
#include "hid/report_descriptor.h"

#include <algorithm>
#include <array>
#include <bitset>

namespace HID {
namespace {

// The last enumerator is the number of kinds and sizes the arrays that the others index.
enum report_kind { input, output, feature, report_kinds };

// Limits no real device comes near; they keep a hostile descriptor from growing state.
constexpr std::size_t max_global_stack = 32;
constexpr unsigned max_depth = 64;
// A report length, id byte included, must fit the 16-bit fields of the record.
constexpr std::uint64_t max_report_bits = (0xFFFFull - 1) * 8;

struct globals {
    std::uint32_t usage_page = 0;
    std::uint32_t report_size = 0;
    std::uint32_t report_count = 0;
    std::uint8_t report_id = 0;
};

struct collection_reports {
    capabilities_type caps;
    std::array<std::bitset<256>, report_kinds> ids;  // report ids this collection uses
};

class parser {
public:
    bool run(const std::uint8_t* data, std::size_t size);
    std::vector<capabilities_type> result() const;

private:
    bool main_item(unsigned tag);
    bool global_item(unsigned tag, std::uint32_t value);
    void local_item(unsigned tag, std::uint32_t value, std::size_t size);
    bool add_field(report_kind kind);
    void open_top_level_collection();

    globals state;
    std::vector<globals> stack;
    unsigned depth = 0;
    bool have_usage = false;
    std::uint32_t usage = 0;
    bool extended_usage = false;
    std::vector<collection_reports> collections;
    // Bit totals per kind and report id for the whole device: collections that share an id share
    // its report and its length.
    std::array<std::array<std::uint32_t, 256>, report_kinds> bits{};
};

bool parser::run(const std::uint8_t* data, std::size_t size)
{
    // Indexed by the low two bits of the prefix; code 3 means four bytes.
    static constexpr std::size_t data_sizes[] = {0, 1, 2, 4};
    std::size_t at = 0;
    while (at < size) {
        const std::uint8_t prefix = data[at];
        const std::size_t left = size - at - 1;
        if (prefix == 0xFE) {  // long item: size byte, tag byte, data; nothing uses them
            // `left - 2` is reached only when both header bytes are present, so it cannot wrap.
            if (left < 2 || left - 2 < data[at + 1])
                return false;
            at += 3 + data[at + 1];
            continue;
        }
        const std::size_t length = data_sizes[prefix & 3];
        if (left < length)
            return false;
        std::uint32_t value = 0;
        // Little-endian, without sign extension: the bytes 34 12 give 0x1234.
        for (std::size_t i = 0; i < length; ++i)
            value |= std::uint32_t{data[at + 1 + i]} << (8 * i);
        at += 1 + length;

        const unsigned tag = prefix >> 4;
        switch ((prefix >> 2) & 3) {
        case 0:
            if (!main_item(tag))
                return false;
            // Each main item uses up the usage, so one declared for a field cannot name a later
            // collection.
            have_usage = false;
            break;
        case 1:
            if (!global_item(tag, value))
                return false;
            break;
        case 2:
            local_item(tag, value, length);
            break;
        default:
            break;  // reserved item type
        }
    }
    // Collections still open at the end make the descriptor unbalanced, which counts as failure.
    return depth == 0;
}

bool parser::main_item(unsigned tag)
{
    switch (tag) {
    case 0x8:
        return add_field(input);
    case 0x9:
        return add_field(output);
    case 0xB:
        return add_field(feature);
    case 0xA:
        if (depth == max_depth)
            return false;
        // Nested collections only count towards `depth`; their fields go to the top-level one
        // around them.
        if (depth == 0)
            open_top_level_collection();
        ++depth;
        return true;
    case 0xC:
        if (depth == 0)
            return false;
        --depth;
        return true;
    default:
        return true;
    }
}

void parser::open_top_level_collection()
{
    collection_reports c;
    if (have_usage) {
        // A four-byte usage carries its own page in the high half: 0x00010006 is page 1, usage 6.
        // A shorter one takes the page in force when the collection opens.
        c.caps.usage_page =
            static_cast<std::uint16_t>(extended_usage ? usage >> 16 : state.usage_page);
        c.caps.usage = static_cast<std::uint16_t>(usage);
    }
    collections.push_back(c);
}

bool parser::add_field(report_kind kind)
{
    if (depth == 0)
        return true;  // outside every collection: part of no interface
    std::uint32_t& total = bits[kind][state.report_id];
    // The product is taken in 64 bits, so the limit check sees the true sum even for the largest
    // size and count; size 8 and count 3 add 24 bits.
    const std::uint64_t grown = total + std::uint64_t{state.report_size} * state.report_count;
    if (grown > max_report_bits)
        return false;
    total = static_cast<std::uint32_t>(grown);
    collections.back().ids[kind].set(state.report_id);
    return true;
}

bool parser::global_item(unsigned tag, std::uint32_t value)
{
    switch (tag) {
    case 0x0:
        state.usage_page = value & 0xFFFF;
        return true;
    case 0x7:
        state.report_size = value;
        return true;
    case 0x8:
        // Id 0 stands for reports without an id, so a descriptor may not declare it.
        if (value == 0 || value > 0xFF)
            return false;
        state.report_id = static_cast<std::uint8_t>(value);
        return true;
    case 0x9:
        state.report_count = value;
        return true;
    case 0xA:
        if (stack.size() == max_global_stack)
            return false;
        // Saves all the globals, the report id included; a pop brings them all back.
        stack.push_back(state);
        return true;
    case 0xB:
        if (stack.empty())
            return false;
        state = stack.back();
        stack.pop_back();
        return true;
    default:
        return true;
    }
}

void parser::local_item(unsigned tag, std::uint32_t value, std::size_t size)
{
    // A collection is named by the first usage declared before it.
    if (tag == 0x0 && !have_usage) {
        have_usage = true;
        usage = value;
        extended_usage = size == 4;
    }
}

// The longest report among `ids`, in bytes: 12 bits round up to 2, and the id byte makes 3.
// `max_report_bits` keeps the result within 16 bits, and zero bits give 0, not 1.
std::uint16_t longest(const std::array<std::uint32_t, 256>& bits, const std::bitset<256>& ids)
{
    std::uint32_t most = 0;
    for (std::size_t id = 0; id < ids.size(); ++id)
        if (ids[id])
            most = std::max(most, bits[id]);
    return static_cast<std::uint16_t>(most == 0 ? 0 : (most + 7) / 8 + 1);
}

std::vector<capabilities_type> parser::result() const
{
    std::vector<capabilities_type> out;
    for (const collection_reports& c : collections) {
        capabilities_type caps = c.caps;
        caps.input_report_length = longest(bits[input], c.ids[input]);
        caps.output_report_length = longest(bits[output], c.ids[output]);
        caps.feature_report_length = longest(bits[feature], c.ids[feature]);
        caps.input_report_ids = c.ids[input];
        out.push_back(caps);
    }
    return out;
}

}  // namespace

bool carries_input_report(const capabilities_type& caps, const std::uint8_t* report,
                          std::size_t size)
{
    // Ids are compared only when every input report of the collection has one; an empty report
    // then matches nothing.
    if (caps.input_report_ids.none() || caps.input_report_ids[0])
        return true;
    return size > 0 && caps.input_report_ids[report[0]];
}

std::vector<capabilities_type> parse_report_descriptor(const std::uint8_t* data, std::size_t size)
{
    parser p;
    if (data == nullptr || !p.run(data, size))
        return {};
    return p.result();
}

}  // namespace HID
