#include "tests/soak/lane.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "sim/touch_frame.h"

namespace orvisto_soak {
namespace {

using namespace std::chrono_literals;
using clock = std::chrono::steady_clock;

struct unplug_step {
    std::uint8_t command;  // 10: a scan frame after the reference levels; 0: once connected
    std::uint16_t area;
    std::uint16_t count;
};

const std::array<unplug_step, 10> steps{{
    {16, 0, 1},   // open (status)
    {16, 0, 2},   // description
    {64, 2, 1},   // first chunk of area 2
    {64, 4, 3},   // a middle chunk of area 4
    {64, 10, 1},  // area 10
    {32, 0, 1},   // scan mode
    {68, 0, 1},   // reference levels
    {10, 0, 1},   // first scan frame
    {10, 0, 30},  // a later one
    {0, 0, 0},    // by hand, once connected
}};

sim::frame_description model_for(std::uint16_t product_id)
{
    auto d = sim::demo_frame();
    d.product_id = product_id;
    d.path = "sim:soak-" + std::to_string(product_id);
    return d;
}

bool until(const std::function<bool()>& done)
{
    const auto end = clock::now() + 20s;
    while (!done()) {
        if (clock::now() > end)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

}  // namespace

lane::lane(sim::source& source, std::uint16_t product_id)
    : source(source),
      model(model_for(product_id)),
      w({{model.vendor_id, product_id, "soak frame"}})
{
}

bool lane::run_cycle(std::size_t number)
{
    const unplug_step& at = steps[number % steps.size()];
    const auto mode = static_cast<std::int32_t>(number / steps.size() % 3 + 1);
    // The drawing mode reads no scan frames: those cycles end by hand.
    const bool by_hand = at.command == 0 || (at.command == 10 && mode == 3);

    auto d = model;
    d.path += "-" + std::to_string(number);
    auto frame = std::make_shared<sim::touch_frame>(d);
    if (!by_hand) {
        sim::step_fault unplug;
        unplug.kind = sim::step_fault::unplug;
        unplug.command = at.command;
        unplug.after = 68;
        unplug.area = at.area;
        unplug.count = at.count;
        frame->fault().at_step = unplug;
    }
    w.set_mode(mode);

    const auto start = clock::now();
    source.add(frame);
    if (by_hand) {
        if (!until([&] { return w.connected(); }))
            return false;
        frame->unplug();
    }
    if (!until([&] { return frame->unplugged() && !w.connected(); }))
        return false;
    times.push_back(std::chrono::duration_cast<std::chrono::milliseconds>(clock::now() - start));
    return by_hand || frame->strikes() == 1;
}

}  // namespace orvisto_soak
