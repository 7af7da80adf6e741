#include "station/linux/descriptor_input.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace velmora::orvisto::station {
namespace {

constexpr int slice_ms = 100;

}  // namespace

std::optional<std::string> descriptor_input::next_line(const std::function<bool()>& give_up)
{
    for (;;) {
        if (auto line = take_line())
            return line;
        if (at_end || give_up())
            return std::nullopt;
        pollfd ready{fd, POLLIN, 0};
        const int polled = ::poll(&ready, 1, slice_ms);
        if (polled > 0)
            read_some();
        else if (polled < 0 && errno != EINTR)
            at_end = true;
    }
}

// A whole line, or at the end what is left of the last one.
std::optional<std::string> descriptor_input::take_line()
{
    const auto end = pending.find('\n');
    if (end == std::string::npos && !(at_end && !pending.empty()))
        return std::nullopt;
    std::string line = pending.substr(0, end);
    pending.erase(0, end == std::string::npos ? end : end + 1);
    return line;
}

// A hang-up or an error ends the input as the end of the file does.
void descriptor_input::read_some()
{
    char buffer[4096];
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got > 0)
        pending.append(buffer, static_cast<std::size_t>(got));
    else if (got == 0 || (errno != EINTR && errno != EAGAIN))
        at_end = true;
}

std::unique_ptr<technician_input> standard_input()
{
    return std::make_unique<descriptor_input>(STDIN_FILENO);
}

}  // namespace velmora::orvisto::station
