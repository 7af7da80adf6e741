/*
 * Reads a recording file into memory and parses it into a recording, or gives the offset and
 * reason of the first problem. A cursor walks the whole file; the reader takes the header and then
 * one record after another from it, giving each record a cursor of its own over just its payload.
 * The order of records is enforced before a body is parsed, so later records can rely on the
 * device info already checked. Every check that fails stores its problem and returns false, which
 * stops the parse at once.
 */
#include <algorithm>
#include <fstream>

#include "check/recording.h"
#include "check/recording_format.h"
#include "worker/limits.h"

namespace velmora::orvisto::check {
namespace {

// Far more than any check records (a minute of a large frame is a few megabytes).
constexpr std::uint64_t largest_file = 256u << 20;

// Little-endian reads that never pass the end of their span.
class cursor {
public:
    // base is the file offset at which the span starts, so that offset() gives positions in the
    // file even for a cursor over one payload.
    cursor(const std::uint8_t* data, std::size_t size, std::size_t base)
        : data(data),
          size(size),
          base(base)
    {
    }

    std::size_t offset() const { return base + at; }
    std::size_t left() const { return size - at; }
    // Returns the start of the next n bytes and moves past them, or returns null and stays in
    // place. Comparing n with what is left, not at + n with the size, cannot overflow for a huge
    // n.
    const std::uint8_t* take(std::size_t n)
    {
        if (n > left())
            return nullptr;
        at += n;
        return data + at - n;
    }
    // Builds the value byte by byte, so the result does not depend on the machine's byte order:
    // the bytes 39 30 give 0x3039, or 12345. Signed types go through the same unsigned value.
    template <typename T>
    bool number(T& out)
    {
        const std::uint8_t* bytes = take(sizeof(T));
        if (!bytes)
            return false;
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i)
            value |= std::uint64_t{bytes[i]} << (8 * i);
        out = static_cast<T>(value);
        return true;
    }
    // A text is a 16-bit length and that many bytes, without a terminator. Length 0 gives an empty
    // string; whether that is allowed is the caller's decision.
    bool text(std::string& out)
    {
        std::uint16_t length = 0;
        if (!number(length) || length > format::longest_text)
            return false;
        const std::uint8_t* bytes = take(length);
        if (!bytes)
            return false;
        out.assign(bytes, bytes + length);
        return true;
    }

private:
    const std::uint8_t* data;
    std::size_t size;
    std::size_t base;
    std::size_t at = 0;
};

// Parses one recording. It serves for a single read, which moves the result out.
class reader {
public:
    reader(const std::uint8_t* data, std::size_t size) : whole(data, size, 0) {}

    std::optional<recording> read(recording_error& error)
    {
        if (!header() || !records())
            return fail(error);
        return std::move(result);
    }

private:
    std::optional<recording> fail(recording_error& error)
    {
        error = {problem_offset, problem};
        return std::nullopt;
    }
    // Returns false so that a check can note its problem and fail in one return statement.
    bool wrong(std::size_t offset, std::string what)
    {
        problem_offset = offset;
        problem = std::move(what);
        return false;
    }

    bool header()
    {
        const std::uint8_t* magic = whole.take(format::magic.size());
        if (!magic || !std::equal(format::magic.begin(), format::magic.end(), magic))
            return wrong(0, "not a recording of orvisto-check");
        std::uint16_t version = 0, reserved = 0;
        if (!whole.number(version) || !whole.number(reserved))
            return wrong(whole.offset(), "the header is cut short");
        // The version follows the eight magic bytes, hence offset 8. The reserved field is read
        // only to move past it.
        if (version != recording_version)
            return wrong(8, "recording version " + std::to_string(version) +
                                " is not one this program reads");
        return true;
    }

    bool records()
    {
        while (whole.left() > 0) {
            if (ended)
                return wrong(whole.offset(), "data after the end record");
            const std::size_t start = whole.offset();
            std::uint8_t type = 0;
            std::uint32_t length = 0;
            if (!whole.number(type) || !whole.number(length))
                return wrong(start, "a record header is cut short");
            // The length comes from the file and may claim up to 4 GiB. take compares it with the
            // bytes present, and nothing is allocated for it.
            const std::uint8_t* payload = whole.take(length);
            if (!payload)
                return wrong(start,
                             "a record of " + std::to_string(length) + " bytes is cut short");
            // The payload starts after the five header bytes: for a record at offset 12 its
            // offsets count from 17.
            cursor body(payload, length, start + format::record_header_size);
            if (!record(type, body, start))
                return false;
            // Bytes left over mean that the length and the contents disagree. This one test covers
            // the record types that do not check their own length.
            if (body.left() != 0)
                return wrong(body.offset(), "a record is longer than its contents");
        }
        // Without this, a file cut exactly between two records would pass as complete.
        if (!ended)
            return wrong(whole.offset(), "the recording ends without its end record");
        return true;
    }

    // The index is the record type. Entry 0 stands for the state before the first record, when
    // only the header has been read; in_order refuses unknown types before it calls this.
    static std::string name_of(int type)
    {
        static const char* const names[] = {"header",    "controller",       "device info",
                                            "data area", "reference levels", "scan frame",
                                            "end"};
        return names[type];
    }

    // The records come in one order: controller, device info, the five data areas,
    // reference levels, the scan frames, end.
    bool in_order(std::uint8_t type, std::size_t start)
    {
        if (type == 0 || type > format::end)
            return wrong(start, "unknown record type " + std::to_string(type));
        // The area numbers stored are known and distinct, so equal sizes mean that none is
        // missing.
        const bool all_areas = result.areas.size() == recorded_areas().size();
        bool fits = false;
        switch (type) {
        case format::controller:
            fits = last_type == 0;
            break;
        case format::device_info:
            fits = last_type == format::controller;
            break;
        case format::area:
            fits = last_type == format::device_info || (last_type == format::area && !all_areas);
            break;
        case format::reference_levels:
            fits = last_type == format::area && all_areas;
            break;
        default:
            // Scan frames and the end record share this rule, so a recording without scan frames
            // is valid: its end record directly follows the reference levels.
            fits = last_type == format::reference_levels || last_type == format::scan_frame;
            break;
        }
        if (!fits)
            return wrong(start, "a " + name_of(type) + " record cannot follow the " +
                                    name_of(last_type) + (last_type ? " record" : ""));
        last_type = type;
        return true;
    }

    bool record(std::uint8_t type, cursor& body, std::size_t start)
    {
        if (!in_order(type, start))
            return false;
        switch (type) {
        case format::controller:
            return controller(body);
        case format::device_info:
            return device_info(body);
        case format::area:
            return area(body);
        case format::reference_levels:
            return reference_levels(body);
        case format::scan_frame:
            return scan_frame(body);
        default:
            return end(body);
        }
    }

    bool controller(cursor& body)
    {
        if (!body.number(result.vendor_id) || !body.number(result.product_id) ||
            !body.number(result.started_at) || !body.text(result.path) || !body.text(result.model))
            return wrong(body.offset(), "the controller record is malformed");
        // An empty model is accepted, an empty path is not.
        if (result.path.empty())
            return wrong(body.offset(), "the controller record has no path");
        return true;
    }

    bool device_info(cursor& body)
    {
        const std::size_t start = body.offset();
        DeviceInfo& info = result.info;
        // The size field is not in the file, so it is filled in here. The ten fields below are
        // read in the order in which the file stores them.
        info.size = sizeof(DeviceInfo);
        for (std::uint32_t* field :
             {&info.id_word_1, &info.id_word_2, &info.protocol_level, &info.x_count, &info.y_count,
              &info.x_fan_size, &info.y_fan_size, &info.x_fan_step, &info.y_fan_step,
              &info.diagonal_inches})
            if (!body.number(*field))
                return wrong(body.offset(), "the device info record is cut short");
        const std::uint64_t lines = (std::uint64_t{info.x_count} + info.y_count) * info.x_fan_size;
        // These limits bound what later records may hold. The single counts are tested before the
        // product, so lines only matters once its factors are in range. With 100 X and 60 Y LEDs
        // and a fan of 5, lines is 160 * 5 = 800.
        if (info.x_count > max_leds_per_axis || info.y_count > max_leds_per_axis ||
            info.x_count + info.y_count == 0 || info.x_fan_size == 0 ||
            info.x_fan_size > max_fan_size || lines > max_line_count)
            return wrong(start, "the device info describes no frame that can be scanned");
        return true;
    }

    bool area(cursor& body)
    {
        const std::size_t start = body.offset();
        std::uint16_t number = 0;
        if (!body.number(number))
            return wrong(start, "an area record is cut short");
        const auto known = recorded_areas().find(number);
        if (known == recorded_areas().end())
            return wrong(start, "unknown data area " + std::to_string(number));
        if (result.areas.count(number))
            return wrong(start, "data area " + std::to_string(number) + " comes twice");
        // The number has been read already, so what is left is the area's data alone: area 1 has
        // 41 bytes in a payload of 43.
        if (body.left() != known->second)
            return wrong(start, "data area " + std::to_string(number) + " has " +
                                    std::to_string(body.left()) + " bytes, not " +
                                    std::to_string(known->second));
        // Cannot be null, since the length was just found to be exact.
        const std::uint8_t* bytes = body.take(known->second);
        result.areas[number].assign(bytes, bytes + known->second);
        return true;
    }

    bool reference_levels(cursor& body)
    {
        const DeviceInfo& info = result.info;
        // There is one byte per line, counted as in device_info: 160 LEDs with a fan of 5 need
        // exactly 800 bytes.
        const std::size_t lines = std::size_t{info.x_count + info.y_count} * info.x_fan_size;
        if (body.left() != lines)
            return wrong(body.offset(), "the reference levels hold " + std::to_string(body.left()) +
                                            " lines, not " + std::to_string(lines));
        const std::uint8_t* bytes = body.take(lines);
        result.reference_levels.assign(bytes, bytes + lines);
        return true;
    }

    bool scan_frame(cursor& body)
    {
        const std::size_t start = body.offset();
        std::int64_t time = 0;
        if (!body.number(time))
            return wrong(start, "a scan frame record is cut short");
        // Starting from 0 also refuses a negative time in the first frame. Equal times are
        // accepted; only a step back is an error.
        const std::int64_t previous = result.frames.empty() ? 0 : result.frames.back().microseconds;
        if (time < previous)
            return wrong(start, "a scan frame's time goes back");
        // A frame has at most two bytes per LED, so 160 LEDs allow 320 bytes. Shorter frames are
        // kept at their own length, but an empty one is refused.
        const std::size_t longest = 2 * std::size_t{result.info.x_count + result.info.y_count};
        if (body.left() == 0 || body.left() > longest)
            return wrong(start, "a scan frame of " + std::to_string(body.left()) +
                                    " bytes, more than the frame's " + std::to_string(longest));
        const std::size_t length = body.left();
        const std::uint8_t* bytes = body.take(length);
        result.frames.push_back({time, {bytes, bytes + length}});
        return true;
    }

    bool end(cursor& body)
    {
        std::uint32_t count = 0;
        if (!body.number(count))
            return wrong(body.offset(), "the end record is cut short");
        // Shows frames lost or added as whole records, which the length checks cannot notice. The
        // count has been read by now, so its size is subtracted to point at its first byte.
        if (count != result.frames.size())
            return wrong(body.offset() - format::end_size,
                         "the end record counts " + std::to_string(count) + " scan frames, not " +
                             std::to_string(result.frames.size()));
        ended = true;
        return true;
    }

    cursor whole;
    recording result;
    int last_type = 0;
    bool ended = false;
    std::size_t problem_offset = 0;
    std::string problem;
};

}  // namespace

const std::map<std::uint16_t, std::size_t>& recorded_areas()
{
    static const std::map<std::uint16_t, std::size_t> areas{
        {1, 41}, {2, 128}, {3, 65}, {4, 337}, {10, 4}};
    return areas;
}

// The bytes need to last only for the call, as the recording holds copies of what it keeps.
std::optional<recording> parse_recording(const std::uint8_t* data, std::size_t size,
                                         recording_error& error)
{
    return reader(data, size).read(error);
}

std::optional<recording> read_recording(const std::string& file, recording_error& error)
{
    // Opened at the end, so that tellg gives the file's size.
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) {
        error = {0, "cannot be read"};
        return std::nullopt;
    }
    const std::streamoff size = in.tellg();
    // Tested before the buffer is allocated, so that a huge file costs no memory.
    if (size < 0 || static_cast<std::uint64_t>(size) > largest_file) {
        error = {0, "is larger than any recording"};
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) {
        error = {0, "cannot be read"};
        return std::nullopt;
    }
    // An empty file gets this far and fails in the parser, which finds no magic in it.
    return parse_recording(bytes.data(), bytes.size(), error);
}

}  // namespace velmora::orvisto::check
