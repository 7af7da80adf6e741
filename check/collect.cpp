/*
 * Reads scan frames from an open session until the time or the frame count runs out, and tallies
 * how often each LED appears in the analysed sender and receiver lists. Tallies, frame count and
 * timing go straight into the caller's result, while a watchdog on the controller's channel tells
 * a silent controller from a lost one.
 */
#include "check/collect.h"

#include <chrono>

#include "check/read_watchdog.h"

namespace velmora::orvisto::check {
namespace {

using clock = std::chrono::steady_clock;

// How long past the end of the run a frame may still be waited for.
constexpr std::chrono::seconds stall_limit{1};

// An LED number beyond the tally is skipped, as it would index past the end.
void tally(const std::vector<std::uint32_t>& leds, std::vector<std::uint32_t>& dark)
{
    for (const std::uint32_t led : leds)
        if (led < dark.size())
            ++dark[led];
}

std::string stopped_after(std::uint32_t frames)
{
    return frames == 0 ? "the controller sent no scan frame"
                       : "the controller stopped after " + std::to_string(frames) + " scan frames";
}

}  // namespace

std::optional<std::string> collect_frames(session& current, const collection_limits& limits,
                                          check_result& result, check_observer* observer)
{
    const std::uint32_t leds = result.info.x_count + result.info.y_count;
    result.sender_dark.assign(leds, 0);
    result.receiver_dark.assign(leds, 0);
    result.frames = 0;

    const clock::time_point start = clock::now();
    const auto deadline = start + std::chrono::duration_cast<clock::duration>(
                                      std::chrono::duration<double>(limits.seconds));
    // Must exist before the first read. With a limit of 2 s it is set for 3 s after the start, so
    // a frame awaited at the deadline can still arrive.
    const read_watchdog watchdog(ControllerGetChannel(current.device().controller),
                                 deadline + stall_limit);
    clock::time_point first, last;
    // The limits are tested only between frames, so the last one may arrive after the deadline.
    while (clock::now() < deadline && (!limits.frames || result.frames < *limits.frames)) {
        if (!current.read_frame())
            return watchdog.fired() ? stopped_after(result.frames)
                                    : "the controller was lost after " +
                                          std::to_string(result.frames) + " scan frames";
        last = clock::now();
        // The rate runs from the first frame's arrival, which leaves out the wait for it; the
        // observer's times run from the start.
        if (result.frames++ == 0)
            first = last;
        const sensor_lists& found = current.analyse_frame();
        tally(found.senders, result.sender_dark);
        tally(found.receivers, result.receiver_dark);
        if (observer)
            observer->frame(
                std::chrono::duration_cast<std::chrono::microseconds>(last - start).count(),
                current);
    }
    if (result.frames == 0)
        return stopped_after(0);
    set_timing(result, std::chrono::duration<double>(last - first).count());
    return std::nullopt;
}

void set_timing(check_result& result, double seconds)
{
    result.seconds = seconds;
    // Counts intervals, not frames: 101 frames over 2 s give 50 per second. A single frame has no
    // interval and gives 0.
    result.frames_per_second = result.frames > 1 && seconds > 0 ? (result.frames - 1) / seconds : 0;
}

}  // namespace velmora::orvisto::check
