/*
 * Rebuilds a simulated controller from a recording, so that a check can run against it without the
 * device. The recorded info is packed back into its reply, areas and reference levels are passed
 * on as they are, and frame timestamps become intervals. The replay object registers the result
 * with a scoped source that it owns.
 */
#include "check/replay/sim_replay.h"

#include <chrono>

#include "sim/records.h"
#include "sim/source.h"

namespace velmora::orvisto::check {
namespace {

// The reply to command 16 that gives `info` back.
sim::byte_list device_record(const DeviceInfo& info)
{
    // Bytes not set below stay zero. The 32-bit fields start at odd offsets from 11 on, and the
    // protocol level and diagonal are narrowed to one byte each.
    sim::byte_list out(38, 0);
    out[1] = static_cast<std::uint8_t>(info.protocol_level);
    sim::put_u32(out, 2, info.id_word_1);
    sim::put_u32(out, 6, info.id_word_2);
    sim::put_u32(out, 11, info.x_count);
    sim::put_u32(out, 15, info.y_count);
    sim::put_u32(out, 19, info.x_fan_size);
    sim::put_u32(out, 23, info.y_fan_size);
    sim::put_u32(out, 27, info.x_fan_step);
    sim::put_u32(out, 31, info.y_fan_step);
    out[35] = static_cast<std::uint8_t>(info.diagonal_inches);
    return out;
}

sim::scan_script recorded_scans(const std::vector<recorded_frame>& frames)
{
    sim::scan_script script;
    script.repeat = false;
    std::int64_t previous = 0;
    for (const recorded_frame& frame : frames) {
        script.order.push_back(static_cast<std::uint32_t>(script.contents.size()));
        script.contents.push_back(frame.bytes);
        // The script wants the wait before each frame, not its time. Frames stamped 1000, 9000 and
        // 17500 give 0, 8000 and 8500; the first is 0 whatever its stamp, so the replay starts
        // without delay.
        script.intervals.push_back(std::chrono::microseconds(
            script.intervals.empty() ? 0 : frame.microseconds - previous));
        previous = frame.microseconds;
    }
    return script;
}

class sim_replay : public replayed_controller {
public:
    explicit sim_replay(const recording& recorded)
    {
        sim::frame_description identity;
        identity.path = recorded.path;
        identity.vendor_id = recorded.vendor_id;
        identity.product_id = recorded.product_id;
        identity.name = recorded.model;
        identity.protocol_level = static_cast<std::uint8_t>(recorded.info.protocol_level);
        scoped.get().add(identity, recorded_answers(recorded));
    }

private:
    // Owned by value, so the source lasts exactly as long as the replay object.
    sim::scoped_source scoped;
};

}  // namespace

sim::controller_answers recorded_answers(const recording& recorded)
{
    sim::controller_answers answers;
    answers.device_record = device_record(recorded.info);
    answers.config_record = sim::byte_list(18, 0);
    for (const auto& [number, bytes] : recorded.areas)
        answers.areas[number] = bytes;
    answers.reference_levels = recorded.reference_levels;
    answers.scans = recorded_scans(recorded.frames);
    return answers;
}

std::unique_ptr<replayed_controller> replay_in_sim(const recording& recorded)
{
    return std::make_unique<sim_replay>(recorded);
}

}  // namespace velmora::orvisto::check
