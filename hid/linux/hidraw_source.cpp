#include "hid/linux/hidraw_source.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <tuple>
#include <utility>

#include "hid/linux/device.h"
#include "hid/linux/sysfs.h"

namespace HID {
namespace linux {
namespace {

namespace fs = std::filesystem;

struct interface_entry {
    std::string node_name;  // hidrawN
    fs::path hid_device;    // resolved target of the `device` link
    std::optional<std::uint64_t> sequence;
};

bool created_earlier(const interface_entry& a, const interface_entry& b)
{
    // Entries without a sequence number go last, by node name.
    return std::make_tuple(!a.sequence, a.sequence.value_or(0), a.node_name) <
           std::make_tuple(!b.sequence, b.sequence.value_or(0), b.node_name);
}

std::vector<interface_entry> list_interfaces(const fs::path& class_dir)
{
    std::vector<interface_entry> found;
    std::error_code error;
    for (fs::directory_iterator it(class_dir, error), end; !error && it != end;
         it.increment(error)) {
        std::error_code link_error;
        const fs::path hid_device = fs::canonical(it->path() / "device", link_error);
        if (link_error)
            continue;
        found.push_back({it->path().filename().string(), hid_device,
                         creation_sequence(hid_device.filename().string())});
    }
    std::sort(found.begin(), found.end(), created_earlier);
    return found;
}

// A USB HID device sits below its interface, which sits below the USB device.
std::string usb_device_dir(const fs::path& hid_device)
{
    fs::path dir = hid_device.parent_path();
    for (int level = 0; level < 2 && !dir.empty(); ++level, dir = dir.parent_path()) {
        std::error_code error;
        if (fs::is_regular_file(dir / "bcdDevice", error))
            return dir.string();
    }
    return {};
}

// 0 when the user may open the node for reading and writing, as report exchange needs;
// else errno. Asked without opening it: an open of a hidraw node opens the device itself
// and wakes it from autosuspend. The effective ids honour the ACL that udev sets.
int access_error(const std::string& node)
{
    return ::faccessat(AT_FDCWD, node.c_str(), R_OK | W_OK, AT_EACCESS) == 0 ? 0 : errno;
}

sysfs_facts facts_of(const interface_entry& entry)
{
    const uevent_type uevent =
        parse_uevent(read_small_file((entry.hid_device / "uevent").string(), 4096).value_or(""));
    sysfs_facts facts;
    facts.ids_known = uevent.ids_known;
    facts.vendor_id = uevent.vendor_id;
    facts.product_id = uevent.product_id;
    facts.name = uevent.name;
    facts.uniq = uevent.uniq;
    facts.usb_device_dir = usb_device_dir(entry.hid_device);
    facts.hid_device = entry.hid_device.filename().string();
    return facts;
}

}  // namespace

hidraw_source::hidraw_source(std::string sysfs_root, std::string dev_root)
    : sysfs_root(std::move(sysfs_root)),
      dev_root(std::move(dev_root))
{
}

device_list hidraw_source::devices()
{
    device_list list;
    std::vector<unopened_device> refused;
    for (const interface_entry& entry :
         list_interfaces(fs::path(sysfs_root) / "class" / "hidraw")) {
        const auto descriptor = read_small_file((entry.hid_device / "report_descriptor").string());
        if (!descriptor)
            continue;
        auto collections = parse_report_descriptor(
            reinterpret_cast<const std::uint8_t*>(descriptor->data()), descriptor->size());
        // A descriptor that cannot be parsed still names a present interface: one without
        // capabilities.
        if (collections.empty())
            collections.emplace_back();
        const std::string node = dev_root + "/" + entry.node_name;
        sysfs_facts facts = facts_of(entry);
        const int refusal = access_error(node);
        for (const capabilities_type& caps : collections) {
            facts.capabilities = caps;
            if (refusal != 0)
                refused.push_back(
                    {node, refusal, facts.vendor_id, facts.product_id, caps.usage_page});
            list.push_back(
                std::make_unique<device_type>(node, refusal != 0 ? sysfs_facts{} : facts));
        }
    }
    std::lock_guard<std::mutex> guard(lock);
    last_unopened = std::move(refused);
    return list;
}

std::vector<unopened_device> hidraw_source::unopened() const
{
    std::lock_guard<std::mutex> guard(lock);
    return last_unopened;
}

}  // namespace linux
}  // namespace HID
