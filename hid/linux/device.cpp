/*
 * Opens and closes one hidraw node and exchanges reports with it. Each exchange leases the open
 * node from the slot and keeps the lease to its end, so a close from another thread marks the node
 * but cannot release it in mid-call. `read` and `write` wait in poll slices and look at the closed
 * mark between them; the other report calls go through two shared ioctl helpers. Report lengths
 * come from the capabilities, and without these an exchange fails.
 */
#include "hid/linux/device.h"

#include <fcntl.h>
#include <linux/hidraw.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "hid/linux/node.h"

namespace HID {
namespace linux {
namespace {

// Every wait is one slice, so a close or an unplug is noticed within it.
constexpr int slice_ms = 100;
// `write` gives up when these are used up: 40 slices of 100 ms make about 4 seconds at most.
constexpr int write_waits = 40;
// The report ioctls carry the length in a 14-bit field.
constexpr std::size_t max_ioctl_length = _IOC_SIZEMASK;

// The hidraw macros put the length into the request number. Wrapped as functions of one type, they
// can be handed to `get_report` and `set_report`, which check the length first.
unsigned long get_feature(std::size_t length)
{
    return HIDIOCGFEATURE(length);
}
unsigned long set_feature(std::size_t length)
{
    return HIDIOCSFEATURE(length);
}
unsigned long get_input(std::size_t length)
{
    return HIDIOCGINPUT(length);
}
unsigned long set_output(std::size_t length)
{
    return HIDIOCSOUTPUT(length);
}

// A buffer already of this length keeps its old contents, so callers must overwrite or clear it
// before use.
std::uint8_t* sized(std::vector<std::uint8_t>& buffer, std::size_t length)
{
    if (buffer.size() != length)
        buffer.assign(length, 0);
    return buffer.data();
}

// The events of one slice of waiting for `events`: 0 for a quiet or interrupted slice,
// -1 when poll itself fails.
int wait_slice(int fd, short events)
{
    pollfd waiting{fd, events, 0};
    const int ready = ::poll(&waiting, 1, slice_ms);
    if (ready < 0)
        return errno == EINTR ? 0 : -1;
    return ready == 0 ? 0 : waiting.revents;
}

int open_flags(unsigned access)
{
    const bool reads = access & HID::device_type::access_read;
    const bool writes = access & HID::device_type::access_write;
    // Non-blocking: every wait happens in poll, in slices.
    const int flags = O_CLOEXEC | O_NONBLOCK;
    if (reads && writes)
        return flags | O_RDWR;
    // An access of 0 also ends here, as read-only.
    return flags | (writes ? O_WRONLY : O_RDONLY);
}

}  // namespace

device_type::device_type(std::string node_path, sysfs_facts facts)
    : HID::device_type(std::move(node_path)),
      facts(std::move(facts)),
      caps(this->facts.capabilities)
{
}

device_type::~device_type()
{
    // Must run here: `close` is pure virtual in the base class, whose destructor could not call
    // it.
    close();
}

std::shared_ptr<device_type::node> device_type::lease() const
{
    return slot.lease();
}

bool device_type::open(unsigned access)
{
    // An open slot ignores `access`: a device opened for reading stays read-only until it is
    // closed and opened again.
    return slot.open([&]() -> std::shared_ptr<node> {
        const int fd = ::open(path().c_str(), open_flags(access));
        return fd < 0 ? nullptr : std::make_shared<node>(fd);
    });
}

bool device_type::close()
{
    return slot.close();
}

bool device_type::read(bytes& report)
{
    const std::shared_ptr<node> n = lease();
    if (!n)
        return false;
    report.clear();
    const capabilities_type* c = capabilities();
    if (c == nullptr || c->input_report_length == 0)
        return false;
    const std::size_t length = c->input_report_length;
    std::uint8_t* buffer = sized(input_buffer, length);
    while (!n->closed()) {
        const int events = wait_slice(n->fd(), POLLIN);
        if (events == 0)
            continue;
        // Without POLLIN, POLLERR or POLLHUP means the device is gone: looking only
        // for POLLIN would spin here.
        if (events < 0 || !(events & POLLIN))
            return false;
        const ssize_t got = ::read(n->fd(), buffer, length);
        // The node delivers the reports of every collection of the device, this one's
        // among them.
        if (got > 0 && !carries_input_report(*c, buffer, static_cast<std::size_t>(got)))
            continue;
        if (got > 0) {
            report.assign(buffer, buffer + got);
            return true;
        }
        // EAGAIN and EINTR mean only that nothing was read this time, so the wait starts again;
        // end of file and other errors end the call with `report` still empty.
        if (got == 0 || (errno != EAGAIN && errno != EINTR))
            return false;
    }
    return false;
}

bool device_type::write(const bytes& report)
{
    const std::shared_ptr<node> n = lease();
    const capabilities_type* c = n ? capabilities() : nullptr;
    if (c == nullptr || c->output_report_length == 0 || report.size() > c->output_report_length)
        return false;
    const std::size_t length = c->output_report_length;
    std::uint8_t* buffer = sized(output_buffer, length);
    // The buffer is reused, so without clearing the tail, bytes of an earlier report would go out:
    // 3 bytes for a length of 8 are followed by five zeros.
    std::fill(std::copy(report.begin(), report.end(), buffer), buffer + length, 0);
    // A hidraw node takes a report at once nearly always: wait only when it cannot.
    for (int waits = 0; !n->closed();) {
        const ssize_t sent = ::write(n->fd(), buffer, length);
        if (sent >= 0)
            return sent == static_cast<ssize_t>(length);
        if (errno == EINTR)
            continue;
        // Only EAGAIN uses up a wait, an interrupted write does not: the 41st EAGAIN fails the
        // call.
        if (errno != EAGAIN || waits++ == write_waits)
            return false;
        const int events = wait_slice(n->fd(), POLLOUT);
        if (events < 0 || (events & (POLLERR | POLLHUP | POLLNVAL)))
            return false;
    }
    return false;
}

const std::vector<element_type*>& device_type::elements()
{
    return element_cache;
}

bytes device_type::get_report(report_request request, std::vector<std::uint8_t>& buffer,
                              std::size_t length, std::uint8_t id)
{
    const std::shared_ptr<node> n = lease();
    if (!n || length == 0 || length > max_ioctl_length)
        return {};
    std::uint8_t* report = sized(buffer, length);
    // The ioctl may fill fewer bytes than asked for; clearing first makes the rest zeros instead
    // of leftovers. The result has `length - 1` bytes either way.
    std::fill(report, report + length, 0);
    report[0] = id;
    if (::ioctl(n->fd(), request(length), report) < 0)
        return {};
    return bytes(report + 1, report + length);
}

bool device_type::set_report(report_request request, std::vector<std::uint8_t>& buffer,
                             std::size_t length, std::uint8_t id, const bytes& data,
                             std::size_t sent_length)
{
    const std::shared_ptr<node> n = lease();
    // The zero check must come before `length - 1`, which would otherwise wrap round to a huge
    // value and let any data through.
    if (!n || length == 0 || length > max_ioctl_length || data.size() > length - 1)
        return false;
    std::uint8_t* report = sized(buffer, length);
    report[0] = id;
    std::fill(std::copy(data.begin(), data.end(), report + 1), report + length, 0);
    return ::ioctl(n->fd(), request(sent_length), report) >= 0;
}

bytes device_type::get_feature_report(std::uint8_t id)
{
    const capabilities_type* c = capabilities();
    return c ? get_report(get_feature, feature_buffer, c->feature_report_length, id) : bytes{};
}

bool device_type::set_feature_report(std::uint8_t id, const bytes& data)
{
    const capabilities_type* c = capabilities();
    // A feature report goes out at its own length: 3 data bytes make a request for 4, id included.
    // The size check in `set_report` keeps this within the buffer.
    return c && set_report(set_feature, feature_buffer, c->feature_report_length, id, data,
                           data.size() + 1);
}

bytes device_type::get_input_report(std::uint8_t id)
{
    const capabilities_type* c = capabilities();
    return c ? get_report(get_input, input_buffer, c->input_report_length, id) : bytes{};
}

bool device_type::set_output_report(std::uint8_t id, const bytes& data)
{
    const capabilities_type* c = capabilities();
    // Unlike a feature report, this one is sent at full length, zeros included.
    return c && set_report(set_output, output_buffer, c->output_report_length, id, data,
                           c->output_report_length);
}

}  // namespace linux
}  // namespace HID
