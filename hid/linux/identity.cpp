/*
 * Answers who a device is without opening it. A value comes from an earlier query or the listing
 * where these have it, else from the sysfs files of the USB parent or, through `with_node`, from
 * the node while it is open. What is found is kept in mutable members, so these const queries do
 * change state. Ids, strings and capabilities that could not be found are not kept: a later query
 * tries again, for instance once the device is open. Until then numbers are 0 and strings empty.
 */
#include <linux/hidraw.h>
#include <sys/ioctl.h>

#include <cstring>

#include "hid/linux/device.h"
#include "hid/linux/node.h"
#include "hid/linux/sysfs.h"

namespace HID {
namespace linux {
namespace {

constexpr std::size_t max_string = 256;

std::optional<capabilities_type> node_capabilities(int fd)
{
    int size = 0;
    // Keeps the size within the array of `hidraw_report_descriptor`: it is used below both as the
    // number of bytes to fetch and as the length to parse.
    if (::ioctl(fd, HIDIOCGRDESCSIZE, &size) < 0 || size < 0 || size > HID_MAX_DESCRIPTOR_SIZE)
        return std::nullopt;
    hidraw_report_descriptor descriptor{};
    descriptor.size = static_cast<std::uint32_t>(size);
    if (::ioctl(fd, HIDIOCGRDESC, &descriptor) < 0)
        return std::nullopt;
    const auto collections = parse_report_descriptor(descriptor.value, descriptor.size);
    // A descriptor without a usable collection still counts as an answer, so `capabilities` keeps
    // an empty record and does not ask again. Of several collections the first is taken.
    return collections.empty() ? capabilities_type{} : collections.front();
}

}  // namespace

// Only an open device asks its node. A closed one answers from what the listing learnt:
// opening the node just to ask would open the device behind it, whoever's it is.
template <class Query>
bool device_type::with_node(Query query) const
{
    const std::shared_ptr<node> n = lease();
    return n && query(n->fd());
}

const capabilities_type* device_type::capabilities() const
{
    if (!caps)
        with_node([this](int fd) {
            caps = node_capabilities(fd);
            return caps.has_value();
        });
    // Points into `caps`, which is not replaced once it is set, so the pointer holds as long as
    // the device.
    return caps ? &*caps : nullptr;
}

// The USB parent (if any) knows the release number; other buses give 0.
const device_type::attributes_type* device_type::attributes() const
{
    if (attributes_record)
        return &*attributes_record;
    attributes_type found{facts.vendor_id, facts.product_id, 0};
    // Ids known from the listing cut this short, and the node is not asked.
    const bool have_ids = facts.ids_known || with_node([&found](int fd) {
                              hidraw_devinfo info{};
                              if (::ioctl(fd, HIDIOCGRAWINFO, &info) < 0)
                                  return false;
                              found.vendor_id = static_cast<std::uint16_t>(info.vendor);
                              found.product_id = static_cast<std::uint16_t>(info.product);
                              return true;
                          });
    if (!have_ids)
        return nullptr;
    // A release number that is missing or cannot be parsed gives 0, and the record is kept all the
    // same.
    if (!facts.usb_device_dir.empty())
        if (auto release = read_small_file(facts.usb_device_dir + "/bcdDevice", max_string))
            found.version_number = parse_hex16(*release).value_or(0);
    attributes_record = found;
    return &*attributes_record;
}

std::string device_type::usb_string(const char* attribute) const
{
    if (facts.usb_device_dir.empty())
        return {};
    std::string text =
        read_small_file(facts.usb_device_dir + "/" + attribute, max_string).value_or("");
    // sysfs ends these attributes with a newline, which is not part of the string.
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

// A string the open node gives through `request` (of max_string - 1 bytes at most).
void device_type::node_string(unsigned long request, std::string& text) const
{
    with_node([&](int fd) {
        char value[max_string] = {};
        // The requests ask for one byte less than the buffer, so the zeroed last byte still ends a
        // string that fills them. On failure `text` keeps what it held.
        if (::ioctl(fd, request, value) < 0)
            return false;
        text.assign(value, ::strnlen(value, sizeof value));
        return true;
    });
}

std::string device_type::manufacturer() const
{
    // Empty also stands for not yet known, so a device without this string is looked up again at
    // each call.
    if (manufacturer_cache.empty())
        manufacturer_cache = usb_string("manufacturer");
    return manufacturer_cache;
}

// Without a USB parent the HID name is the best product string there is.
std::string device_type::product() const
{
    if (!product_cache.empty())
        return product_cache;
    product_cache = usb_string("product");
    if (product_cache.empty())
        product_cache = facts.name;
    if (product_cache.empty())
        node_string(HIDIOCGRAWNAME(max_string - 1), product_cache);
    return product_cache;
}

std::string device_type::instance() const
{
    return facts.hid_device.empty() ? path() : facts.hid_device;
}

std::string device_type::serial_number() const
{
    if (!serial_cache.empty())
        return serial_cache;
    serial_cache = facts.uniq;
    if (serial_cache.empty())
        node_string(HIDIOCGRAWUNIQ(max_string - 1), serial_cache);
    return serial_cache;
}

std::uint16_t device_type::vendor_id() const
{
    const attributes_type* a = attributes();
    return a ? a->vendor_id : 0;
}

std::uint16_t device_type::product_id() const
{
    const attributes_type* a = attributes();
    return a ? a->product_id : 0;
}

std::uint16_t device_type::version_number() const
{
    const attributes_type* a = attributes();
    return a ? a->version_number : 0;
}

std::uint16_t device_type::usage_page() const
{
    const capabilities_type* c = capabilities();
    return c ? c->usage_page : 0;
}

std::uint16_t device_type::usage() const
{
    const capabilities_type* c = capabilities();
    return c ? c->usage : 0;
}

}  // namespace linux
}  // namespace HID
