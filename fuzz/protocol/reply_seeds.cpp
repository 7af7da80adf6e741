// Writes seed inputs for the reply fuzz targets from the virtual frame's own replies:
// every preset answers the requests each target makes, in its order, and its replies go
// into the input as reply_replay.h reads them. Usage: reply_seeds <corpus folder>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "sim/presets.h"
#include "sim/records.h"
#include "sim/touch_frame.h"
#include "tests/sim/host.h"

namespace {

using simtest::byte_list;
namespace fs = std::filesystem;

constexpr std::uint8_t describe = 16, read_config = 18, set_scan_mode = 32, read_area = 64;
// Must equal the chunk ChannelReadArea asks for, or the recorded replies would not line up with
// its requests.
constexpr std::size_t area_chunk = 53;
constexpr std::size_t max_fragments = 4;  // as reply_replay.h reads them

struct seed_writer {
    fs::path root;

    void write(const std::string& target, const std::string& name, const byte_list& input) const
    {
        fs::create_directories(root / target);
        std::ofstream out(root / target / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(input.data()),
                  static_cast<std::streamsize>(input.size()));
        if (!out)
            throw std::runtime_error("cannot write " + (root / target / name).string());
    }
};

// Sends one request and appends the reply to `input`; returns its payload.
byte_list exchange(sim::touch_frame& frame, std::uint8_t command, const byte_list& request,
                   byte_list& input)
{
    // A reply the replay could not reproduce, with no fragments or more than four, stops the whole
    // run through the handler in main().
    const auto reply = simtest::call(frame, command, request);
    if (!reply || reply->fragments.empty() || reply->fragments.size() > max_fragments)
        throw std::runtime_error("no usable reply to command " + std::to_string(command));
    // The replay computes 1 + byte % 4, so the count is stored less one: three fragments are
    // written as 2. It then takes 59 bytes per fragment before the next count byte, so a payload
    // has to fill its fragments to keep later replies aligned.
    input.push_back(static_cast<std::uint8_t>(reply->fragments.size() - 1));
    input.insert(input.end(), reply->payload.begin(), reply->payload.end());
    return reply->payload;
}

void put_le(byte_list& out, std::uint32_t value, int bytes)
{
    // Lowest byte first, higher bytes dropped: 0x0102 in two bytes becomes 02 01.
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// The requests ChannelReadArea makes: 53-byte chunks until a short one.
byte_list area_read(const sim::frame_description& description, std::uint16_t area,
                    std::uint16_t length)
{
    sim::touch_frame frame(description);
    byte_list input;
    // These four bytes are the head the area target strips off before it replays the rest.
    put_le(input, area, 2);
    put_le(input, length, 2);
    // Opening the controller reads its status first, so that reply must precede the chunks.
    exchange(frame, describe, {}, input);
    for (std::size_t offset = 0; offset < length;) {
        // A length of 120 is asked for as 53, 53 and 14; a length of 0 makes no area request.
        const auto chunk = static_cast<std::uint16_t>(std::min(length - offset, area_chunk));
        const byte_list reply =
            exchange(frame, read_area,
                     simtest::area_request(area, static_cast<std::uint16_t>(offset), chunk), input);
        // Bytes 4 and 5 hold the delivered count, low byte first. Capping it at the chunk keeps
        // the offset within the length whatever the reply claims.
        const std::size_t delivered = std::min<std::size_t>(reply[4] | reply[5] << 8, chunk);
        offset += delivered;
        // This also ends the loop when nothing was delivered and the offset would stand still.
        if (delivered < chunk)
            break;
    }
    return input;
}

void write_seeds(const seed_writer& seeds, const std::string& name,
                 const sim::frame_description& description)
{
    {
        // Each target gets a new frame, so that no state from one seed's requests reaches the
        // next.
        sim::touch_frame frame(description);
        // One byte of value 44, not 44 bytes: the target reads it as the capacity its record
        // claims.
        byte_list input{sizeof(std::uint32_t) * 11};
        // The first reply serves the opening of the controller, the second the caller's own
        // request.
        exchange(frame, describe, {}, input);
        exchange(frame, describe, {}, input);
        seeds.write("fuzz_device_info", name, input);
    }
    {
        sim::touch_frame frame(description);
        constexpr std::uint32_t full_scan = 4;
        byte_list input{sizeof(std::uint32_t) * 9};
        put_le(input, full_scan, 4);
        // The mode goes in twice: above as the value the target will ask for, here as the request
        // that draws the frame's reply.
        byte_list mode;
        put_le(mode, full_scan, 4);
        exchange(frame, describe, {}, input);
        exchange(frame, read_config, {}, input);
        exchange(frame, set_scan_mode, mode, input);
        seeds.write("fuzz_config_info", name, input);
    }
    for (std::uint16_t area : {1, 2, 3, 4, 10}) {
        // Asking for exactly the area's size gives a seed that reads it to its end.
        const auto length =
            static_cast<std::uint16_t>(sim::area_contents(description, area).size());
        seeds.write("fuzz_area_read", name + "_area" + std::to_string(area),
                    area_read(description, area, length));
    }
}

// Replies of a controller that delivers less, or announces more, than it has.
void write_faulty_area_seeds(const seed_writer& seeds)
{
    sim::frame_description description = sim::demo_frame();
    seeds.write("fuzz_area_read", "absent_area", area_read(description, 7, 20));
    // The 60 bytes take chunks of 53 and 7, unless the first comes back short and ends the read.
    seeds.write("fuzz_area_read", "past_the_end", area_read(description, 10, 60));
    sim::touch_frame frame(description);
    // The fault is set on this frame, so the requests are made by hand: area_read() would build a
    // frame of its own. One request is enough, as 41 bytes fit a single chunk.
    frame.fault().area_overlong = 200;
    byte_list input;
    put_le(input, 1, 2);
    put_le(input, 41, 2);
    exchange(frame, describe, {}, input);
    exchange(frame, read_area, simtest::area_request(1, 0, 41), input);
    seeds.write("fuzz_area_read", "overlong", input);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: reply_seeds <corpus folder>\n";
        return 2;
    }
    // Seeds written before a failure stay in the folder; the exit code is 1 then, and 2 for wrong
    // usage.
    try {
        const seed_writer seeds{argv[1]};
        for (const auto& preset : sim::preset_frames())
            write_seeds(seeds, preset.name, preset.description);
        write_faulty_area_seeds(seeds);
    } catch (const std::exception& error) {
        std::cerr << "reply_seeds: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
