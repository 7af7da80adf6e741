/*
 * Creates a HID device in the running kernel by writing events to /dev/uhid and reading back what
 * the kernel sends. The constructor registers the device and then starts a thread that polls two
 * descriptors: the uhid one for kernel events, and an eventfd whose only use is to end the thread.
 * Input reports, replies and removal can come from different threads, so once that thread runs,
 * they share one write lock.
 */
#include "sim/linux/uhid_device.h"

#include <fcntl.h>
#include <linux/uhid.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

namespace sim {

namespace {

constexpr std::uint8_t vendor_report_id = 4;
constexpr std::uint8_t report_payload = 63;  // 64 bytes with the id byte

std::system_error os_error(const char* what)
{
    return std::system_error(errno, std::generic_category(), what);
}

// Cuts the text to leave room for a terminating zero, which is not written here: the field must
// already be zeroed, as it is in a value-initialised event.
void copy_text(std::uint8_t* field, std::size_t capacity, const std::string& text)
{
    std::memcpy(field, text.data(), std::min(text.size(), capacity - 1));
}

}  // namespace

// The usage page goes in low byte first, so 0xFF00 becomes 0x00, 0xFF. The logical maximum takes
// two bytes because HID reads these limits as signed, and a single 0xFF would mean -1.
HID::bytes vendor_report_descriptor(std::uint16_t usage_page)
{
    return {
        0x06,
        std::uint8_t(usage_page & 0xFF),
        std::uint8_t(usage_page >> 8),  // Usage Page
        0x09,
        0x01,  // Usage 1
        0xA1,
        0x01,  // Collection (Application)
        0x85,
        vendor_report_id,  //   Report ID
        0x15,
        0x00,  //   Logical Minimum 0
        0x26,
        0xFF,
        0x00,  //   Logical Maximum 255
        0x75,
        0x08,  //   Report Size 8
        0x95,
        report_payload,  //   Report Count
        0x09,
        0x02,  //   Usage 2
        0x81,
        0x02,  //   Input (Data, Var, Abs)
        0x95,
        report_payload,  //   Report Count
        0x09,
        0x03,  //   Usage 3
        0x91,
        0x02,  //   Output (Data, Var, Abs)
        0xC0,  // End Collection
    };
}

// Three button bits and five padding bits fill one byte, and X and Y add one each, so its input
// reports are three bytes long without a report id.
HID::bytes boot_mouse_report_descriptor()
{
    return {
        0x05, 0x01, 0x09, 0x02, 0xA1, 0x01,  // Generic Desktop, Mouse, Application
        0x09, 0x01, 0xA1, 0x00,              //   Pointer, Physical
        0x05, 0x09, 0x19, 0x01, 0x29, 0x03,  //     Buttons 1..3
        0x15, 0x00, 0x25, 0x01, 0x95, 0x03, 0x75, 0x01, 0x81, 0x02,  //     Input (Data, Var, Abs)
        0x95, 0x01, 0x75, 0x05, 0x81, 0x01,                          //     padding
        0x05, 0x01, 0x09, 0x30, 0x09, 0x31,                          //     X, Y
        0x15, 0x81, 0x25, 0x7F, 0x75, 0x08, 0x95, 0x02, 0x81, 0x06,  //     Input (Data, Var, Rel)
        0xC0, 0xC0,
    };
}

uhid_device::uhid_device(const uhid_identity& identity, output_handler on_output)
    : on_output(std::move(on_output))
{
    uhid_event create{};
    // Checked before anything is opened, so this throw has no descriptor to release.
    if (identity.report_descriptor.size() > sizeof create.u.create2.rd_data)
        throw std::system_error(std::make_error_code(std::errc::invalid_argument),
                                "report descriptor");
    create.type = UHID_CREATE2;
    copy_text(create.u.create2.name, sizeof create.u.create2.name, identity.name);
    copy_text(create.u.create2.uniq, sizeof create.u.create2.uniq, identity.serial);
    create.u.create2.rd_size = std::uint16_t(identity.report_descriptor.size());
    create.u.create2.bus = BUS_USB;
    create.u.create2.vendor = identity.vendor_id;
    create.u.create2.product = identity.product_id;
    std::copy(identity.report_descriptor.begin(), identity.report_descriptor.end(),
              create.u.create2.rd_data);

    uhid = ::open("/dev/uhid", O_RDWR | O_CLOEXEC);
    if (uhid < 0)
        throw os_error("open /dev/uhid");
    wake = ::eventfd(0, EFD_CLOEXEC);
    if (wake < 0 || !send_event(&create, sizeof create)) {
        // Built before the close calls, which may overwrite errno.
        auto error = os_error("create uhid device");
        if (wake >= 0)
            ::close(wake);
        ::close(uhid);
        throw error;
    }
    // Started last, because the thread uses both descriptors and may call the handler at once.
    events = std::thread([this] { run(); });
}

// The order matters: the device is removed, the thread is woken and joined, and only then are the
// descriptors it polls closed. Since it joins that thread, the destructor must not run inside the
// output handler.
uhid_device::~uhid_device()
{
    unplug();
    std::uint64_t one = 1;
    while (::write(wake, &one, sizeof one) < 0 && errno == EINTR) {
    }
    events.join();
    ::close(wake);
    ::close(uhid);
}

bool uhid_device::send_input(const HID::bytes& report)
{
    uhid_event input{};
    if (report.size() > sizeof input.u.input2.data)
        return false;
    input.type = UHID_INPUT2;
    input.u.input2.size = std::uint16_t(report.size());
    std::copy(report.begin(), report.end(), input.u.input2.data);
    // Checking `gone` and writing under one lock keeps an input report from following the destroy
    // event sent by another thread.
    std::lock_guard<std::mutex> lock(write_lock);
    return !gone && send_event(&input, sizeof input);
}

void uhid_device::unplug()
{
    std::lock_guard<std::mutex> lock(write_lock);
    // Only the first caller gets past this, so an explicit unplug followed by the destructor sends
    // one destroy event.
    if (gone.exchange(true))
        return;
    uhid_event destroy{};
    destroy.type = UHID_DESTROY;
    send_event(&destroy, sizeof destroy);
}

// Retries when a signal interrupts the write; a partial write counts as failure. Once the event
// thread is running, callers must hold `write_lock`.
bool uhid_device::send_event(const void* event, std::size_t size)
{
    ssize_t written;
    do
        written = ::write(uhid, event, size);
    while (written < 0 && errno == EINTR);
    return written == ssize_t(size);
}

void uhid_device::run()
{
    // The wait has no timeout, so without the second descriptor the destructor's join could block
    // forever.
    pollfd watched[2] = {{uhid, POLLIN, 0}, {wake, POLLIN, 0}};
    for (;;) {
        if (::poll(watched, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (watched[1].revents)
            return;
        // Readable data is taken before error flags are considered; an error or hang-up with
        // nothing to read ends the thread.
        if (watched[0].revents & POLLIN)
            handle_event();
        else if (watched[0].revents)
            return;
    }
}

void uhid_device::handle_event()
{
    uhid_event event{};
    ssize_t got = ::read(uhid, &event, sizeof event);
    // Too short to hold even the event type, which also covers a failed read.
    if (got < ssize_t(sizeof event.type))
        return;
    switch (event.type) {
    case UHID_OPEN:
        ++opened;
        break;
    case UHID_OUTPUT: {
        const auto& output = event.u.output;
        std::size_t size = output.size;
        if (output.rtype == UHID_OUTPUT_REPORT && size <= sizeof output.data)
            on_output(HID::bytes(output.data, output.data + size));
        break;
    }
    case UHID_SET_REPORT: {
        // HIDIOCSOUTPUT arrives this way; feature reports do not exist here.
        auto request = event.u.set_report;
        bool accepted = request.rtype == UHID_OUTPUT_REPORT && request.size <= sizeof request.data;
        // The handler runs before the write lock is taken, so it may call send_input or unplug
        // itself without deadlocking. The kernel's reply waits until the handler returns.
        if (accepted)
            on_output(HID::bytes(request.data, request.data + request.size));
        uhid_event reply{};
        reply.type = UHID_SET_REPORT_REPLY;
        reply.u.set_report_reply.id = request.id;
        reply.u.set_report_reply.err = accepted ? 0 : EIO;
        std::lock_guard<std::mutex> lock(write_lock);
        send_event(&reply, sizeof reply);
        break;
    }
    case UHID_GET_REPORT: {
        // Answered at once so that the kernel does not wait its five seconds for nothing.
        uhid_event reply{};
        reply.type = UHID_GET_REPORT_REPLY;
        reply.u.get_report_reply.id = event.u.get_report.id;
        reply.u.get_report_reply.err = EIO;
        std::lock_guard<std::mutex> lock(write_lock);
        send_event(&reply, sizeof reply);
        break;
    }
    default:
        break;
    }
}

}  // namespace sim
