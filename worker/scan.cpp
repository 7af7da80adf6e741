/*
 * Sizes the tables and buffers for one controller's geometry, then turns frames into lists of bad
 * senders and receivers while the mode is 1. prepare_scan has to run before the first
 * process_frame, since decoding writes led_count entries through raw pointers into the buffers
 * sized there. Finished lists are swapped in under data_lock.
 */
#include "worker/clock.h"
#include "worker/scan_frame.h"
#include "worker/worker.h"

namespace velmora::orvisto {

void worker::build_offset_tables()
{
    const bool stepped = uses_stepped_rule(scan_config.config_version());
    layout.x_offsets =
        build_offset_table(scan_config.x_fan_size(), scan_config.x_fan_steps(), stepped);
    layout.y_offsets =
        build_offset_table(scan_config.y_fan_size(), scan_config.y_fan_steps(), stepped);
}

void worker::prepare_scan(const DeviceInfo& info)
{
    build_offset_tables();
    layout.x_count = info.x_count;
    layout.y_count = info.y_count;
    layout.fan_size = info.x_fan_size;
    analysis.prepare(layout);
    run_length_frames = is_run_length_coded(info.protocol_level, scan_config.config_version());

    const std::uint32_t leds = layout.led_count();
    frame_buffer.assign(2 * std::size_t{leds}, 0);
    decode_scratch.assign(leds, 0);
    sensor_masks.assign(leds, 0);
    next_senders.reserve(leds);
    next_receivers.reserve(leds);
    // Analysis swaps these lists with the next_ pair, so both pairs get the same room.
    std::lock_guard<std::mutex> hold(data_lock);
    bad_senders.reserve(leds);
    bad_receivers.reserve(leds);
}

void worker::process_frame(const std::uint8_t* frame, std::uint32_t length)
{
    if (mode.load() == 1)
        analyse_sensors(frame, length);
    fps.count(now_ticks());
}

void worker::decode_frame(const std::uint8_t* frame, std::uint32_t length)
{
    decode_scan_frame(frame, length, run_length_frames, decode_scratch.data(), sensor_masks.data(),
                      layout.led_count());
}

void worker::analyse_sensors(const std::uint8_t* frame, std::uint32_t length)
{
    // An empty frame leaves the previous lists in place, though process_frame still counts it.
    if (length == 0)
        return;
    decode_frame(frame, length);
    analysis.analyse(sensor_masks.data(), next_senders, next_receivers);
    std::lock_guard<std::mutex> hold(data_lock);
    bad_senders.swap(next_senders);
    bad_receivers.swap(next_receivers);
}

}  // namespace velmora::orvisto
