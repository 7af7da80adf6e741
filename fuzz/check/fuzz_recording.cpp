// A recording is a file from anywhere: the reader must refuse what does not fit, with an
// offset inside the input, and anything it accepts must keep the promises it checks.
#include <cstdint>
#include <cstdlib>

#include "check/recording.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace velmora::orvisto::check;
    recording_error error;
    const auto recorded = parse_recording(data, size, error);
    if (!recorded) {
        if (error.offset > size || error.what.empty())
            std::abort();
        return 0;
    }
    const DeviceInfo& info = recorded->info;
    const std::size_t leds = std::size_t{info.x_count} + info.y_count;
    if (recorded->reference_levels.size() != leds * info.x_fan_size ||
        recorded->areas.size() != recorded_areas().size())
        std::abort();
    for (const recorded_frame& frame : recorded->frames)
        if (frame.bytes.empty() || frame.bytes.size() > 2 * leds)
            std::abort();
    return 0;
}
