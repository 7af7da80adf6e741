/*
 * Shares the worker's channel with a stopping thread under one mutex. Whichever comes first, the
 * interrupt is delivered: stop interrupts a channel already held, and hold interrupts one that
 * arrives after the stop.
 */
#include "worker/controller_slot.h"

namespace velmora::orvisto {
namespace {

void interrupt(Channel* channel)
{
    ChannelInterruptRequests(channel);
    ChannelInterruptEvents(channel);
}

}  // namespace

Controller* controller_slot::open(const char* path)
{
    Channel* channel = ChannelOpen(path);
    if (!channel)
        return nullptr;
    hold(channel);
    Controller* controller = ControllerAttach(channel);
    if (!controller) {
        // The slot is emptied before the channel is closed; otherwise a concurrent stop could
        // interrupt a closed channel.
        hold(nullptr);
        ChannelClose(channel);
    }
    return controller;
}

void controller_slot::close(Controller* controller)
{
    // Emptied first for the same reason.
    hold(nullptr);
    // The scan stop waits for no reply, so it goes out after a stop request too.
    ChannelStopScan(ControllerGetChannel(controller));
    ControllerClose(controller);
}

void controller_slot::stop()
{
    std::lock_guard<std::mutex> guard(lock);
    stopped = true;
    if (held)
        interrupt(held);
}

void controller_slot::hold(Channel* channel)
{
    std::lock_guard<std::mutex> guard(lock);
    held = channel;
    if (held && stopped)
        interrupt(held);
}

}  // namespace velmora::orvisto
