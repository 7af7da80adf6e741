#pragma once

// A virtual touch frame installed as the only device source, and the requests it got.

#include <memory>
#include <vector>

#include "sim/device.h"
#include "sim/frame_description.h"
#include "sim/source.h"
#include "sim/touch_frame.h"

namespace zundrel::vendor::test {

// A small frame whose scan frames fit in one fragment; it scans from the start.
inline sim::frame_description SmallFrame()
{
    sim::frame_description description;
    description.x_count = 4;
    description.y_count = 3;
    description.id_word_1 = 0x11223344;
    description.id_word_2 = 0x55667788;
    return description;
}

struct SimFrame {
    sim::scoped_source source;
    std::shared_ptr<sim::touch_frame> frame;

    explicit SimFrame(sim::frame_description description = SmallFrame())
        : frame(source.get().add(std::move(description)))
    {
    }
    const char* Path() const { return frame->description().path.c_str(); }

    std::vector<sim::received_request> Requests(std::uint8_t command) const
    {
        std::vector<sim::received_request> matching;
        for (auto& request : frame->received())
            if (request.command == command)
                matching.push_back(request);
        return matching;
    }
};

}  // namespace zundrel::vendor::test
