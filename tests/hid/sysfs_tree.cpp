/*
 * Builds a small copy of the sysfs and /dev layout on disk for tests, and lowers the process's
 * rights for them. Everything lies below one temporary root, which the constructor makes and the
 * destructor deletes. deny_node needs a node that add_hidraw has made.
 */
#include "sysfs_tree.h"

#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <stdexcept>

namespace fs = std::filesystem;

sysfs_tree::sysfs_tree()
{
    // mkdtemp writes the final name over the X's, so it needs a writable string, and root is taken
    // from it only afterwards.
    std::string pattern = (fs::temp_directory_path() / "hid-sysfs-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    root = pattern;
    // Readable by the user that as_user switches to.
    fs::permissions(root, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    fs::create_directories(root / "sys" / "class" / "hidraw");
    fs::create_directories(root / "dev");
}

sysfs_tree::~sysfs_tree()
{
    // The error_code overload reports a failed removal without throwing, which a destructor must
    // not do.
    std::error_code ignored;
    fs::remove_all(root, ignored);
}

void sysfs_tree::write_file(const fs::path& path, const std::string& content)
{
    std::ofstream(path, std::ios::binary) << content;
}

fs::path sysfs_tree::add_hidraw(const std::string& node, const std::string& parent,
                                const std::string& hid_name, const std::string& uevent,
                                const std::vector<std::uint8_t>& descriptor)
{
    // The class entry's link is relative to its own folder, ../../devices/..., and the device link
    // climbs from the node through hidraw and the HID folder to the parent, then down to hid_name.
    const fs::path device = root / "sys" / "devices" / parent / hid_name;
    fs::create_directories(device / "hidraw" / node);
    if (!uevent.empty())
        write_file(device / "uevent", uevent);
    if (!descriptor.empty())
        write_file(device / "report_descriptor", std::string(descriptor.begin(), descriptor.end()));
    // As in the kernel's tree: the class entry is a link into the device's folder.
    const fs::path entry = root / "sys" / "class" / "hidraw" / node;
    fs::create_directory_symlink(fs::relative(device / "hidraw" / node, entry.parent_path()),
                                 entry);
    fs::create_directory_symlink(fs::path("../../..") / hid_name,
                                 device / "hidraw" / node / "device");
    write_file(root / "dev" / node, "");
    // Set explicitly, because the umask may have held back write access when the file was created.
    fs::permissions(root / "dev" / node, fs::perms::owner_read | fs::perms::owner_write |
                                             fs::perms::group_read | fs::perms::group_write |
                                             fs::perms::others_read | fs::perms::others_write);
    return device;
}

void sysfs_tree::deny_node(const std::string& node)
{
    fs::permissions(root / "dev" / node, fs::perms::none);
}

void sysfs_tree::remove_node(const std::string& node)
{
    // Only the /dev file goes; the sysfs entries still list the node.
    fs::remove(root / "dev" / node);
}

void sysfs_tree::make_usb_device(const std::string& parent, const std::string& manufacturer,
                                 const std::string& product, const std::string& bcd_device)
{
    // With the same parent as in add_hidraw, these files lie one level above the HID device
    // folder. Either call may come first.
    const fs::path dir = root / "sys" / "devices" / parent;
    fs::create_directories(dir);
    write_file(dir / "manufacturer", manufacturer + "\n");
    write_file(dir / "product", product + "\n");
    write_file(dir / "bcdDevice", bcd_device + "\n");
}

as_user::as_user()
{
    constexpr uid_t nobody = 65534;
    if (::geteuid() != 0)
        return;
    // The group goes first: once the user id is given up, the right to change the group is gone.
    if (::setegid(nobody) != 0)
        throw std::runtime_error("cannot take an ordinary user's group");
    // The destructor does not run after a throwing constructor, so the group is put back here.
    if (::seteuid(nobody) != 0) {
        ::setegid(0);
        throw std::runtime_error("cannot take an ordinary user's id");
    }
    switched = true;
}

as_user::~as_user()
{
    // Reverse order: the group can be restored only as root again. A process stuck with the wrong
    // ids would spoil later tests, hence the abort.
    if (switched && (::seteuid(0) != 0 || ::setegid(0) != 0))
        std::abort();
}
