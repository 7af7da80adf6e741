/*
 * Turns a running check into a binary stream of typed records, kept under a temporary name until
 * it is complete. The constructor writes the magic bytes and header, described() adds what is
 * known of the controller, frame() appends one record per call, and finish() closes the stream
 * with the frame count and renames the file. Payloads are built in memory first, because record()
 * writes their length ahead of them. Write errors are not checked on the way: a failed stream
 * stays failed, and finish() reports it.
 */
#include "check/recording_writer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "check/recording.h"
#include "check/recording_format.h"

namespace velmora::orvisto::check {
namespace {

using bytes = std::vector<std::uint8_t>;

// Appends the value in sizeof(T) bytes, lowest byte first, whatever the host's byte order: a
// 16-bit 0x1234 becomes 34 12. The type of the argument therefore fixes the field's width in the
// file.
template <typename T>
void put(bytes& out, T value)
{
    const auto wide = static_cast<std::uint64_t>(value);
    for (std::size_t i = 0; i < sizeof(T); ++i)
        out.push_back(static_cast<std::uint8_t>(wide >> (8 * i)));
}

void put_text(bytes& out, const std::string& text)
{
    // The text is cut before its length is written, so the prefix matches the bytes that follow.
    // The limit has to fit the 16-bit prefix.
    const std::size_t length = std::min(text.size(), format::longest_text);
    put(out, static_cast<std::uint16_t>(length));
    out.insert(out.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(length));
}

// Carries no length of its own: the block runs to the end of the record, after the two bytes of
// the number.
template <typename Block>
bytes area(std::uint16_t number, const Block& block)
{
    bytes out;
    put(out, number);
    out.insert(out.end(), block.begin(), block.end());
    return out;
}

std::int64_t now_microseconds()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

// The parameter hides the member and has been moved from, hence this->file. The members must stay
// declared in the order file, part, out, as each is built from the one before.
recording_writer::recording_writer(std::string file)
    : file(std::move(file)),
      part(this->file + ".part"),
      out(part, std::ios::binary | std::ios::trunc)
{
    out.write(reinterpret_cast<const char*>(format::magic.data()), format::magic.size());
    bytes header;
    put(header, recording_version);
    put(header, std::uint16_t{0});
    out.write(reinterpret_cast<const char*>(header.data()),
              static_cast<std::streamsize>(header.size()));
}

recording_writer::~recording_writer()
{
    if (finished)
        return;
    // Closed first, since some platforms refuse to remove an open file.
    out.close();
    std::remove(part.c_str());
}

void recording_writer::record(std::uint8_t type, const bytes& payload)
{
    bytes header{type};
    put(header, static_cast<std::uint32_t>(payload.size()));
    out.write(reinterpret_cast<const char*>(header.data()),
              static_cast<std::streamsize>(header.size()));
    out.write(reinterpret_cast<const char*>(payload.data()),
              static_cast<std::streamsize>(payload.size()));
}

void recording_writer::described(const check_result& result, const session& current)
{
    bytes controller;
    put(controller, result.vendor_id);
    put(controller, result.product_id);
    put(controller, now_microseconds());
    put_text(controller, result.path);
    put_text(controller, result.model);
    record(format::controller, controller);

    bytes info;
    const DeviceInfo& i = result.info;
    for (const std::uint32_t field :
         {i.id_word_1, i.id_word_2, i.protocol_level, i.x_count, i.y_count, i.x_fan_size,
          i.y_fan_size, i.x_fan_step, i.y_fan_step, i.diagonal_inches})
        put(info, field);
    record(format::device_info, info);

    const description_blocks& blocks = current.description();
    record(format::area, area(1, blocks.scheme_name));
    record(format::area, area(2, blocks.scan_config.bytes));
    record(format::area, area(3, blocks.shield_config.bytes));
    record(format::area, area(4, blocks.scheme));
    record(format::area, area(10, blocks.firmware_version));
    record(format::reference_levels, result.reference_levels);
}

void recording_writer::frame(std::int64_t microseconds, const session& current)
{
    bytes payload;
    put(payload, microseconds);
    const bytes scanned = current.last_frame();
    payload.insert(payload.end(), scanned.begin(), scanned.end());
    record(format::scan_frame, payload);
    ++frames;
}

bool recording_writer::finish()
{
    bytes count;
    put(count, frames);
    record(format::end, count);
    out.close();
    // Closing flushes the last buffered bytes, so the stream is tested only after it. If the
    // rename fails, finished stays false and the destructor removes the part file.
    finished = out && std::rename(part.c_str(), file.c_str()) == 0;
    return finished;
}

}  // namespace velmora::orvisto::check
