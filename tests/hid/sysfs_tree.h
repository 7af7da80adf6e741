#pragma once

#include <filesystem>
#include <string>
#include <vector>

// A throw-away sysfs and /dev tree in a temporary folder, shaped like the kernel's.
class sysfs_tree {
public:
    sysfs_tree();
    ~sysfs_tree();
    sysfs_tree(const sysfs_tree&) = delete;
    sysfs_tree& operator=(const sysfs_tree&) = delete;

    std::string sys() const { return (root / "sys").string(); }
    std::string dev() const { return (root / "dev").string(); }

    // Adds /sys/class/hidraw/<node>/device pointing at <parent>/<hid_name>, with the
    // given uevent and descriptor files (an empty string leaves the file out), and
    // /dev/<node> as a plain file that every user may open for reading and writing.
    // Returns the HID device folder.
    std::filesystem::path add_hidraw(const std::string& node, const std::string& parent,
                                     const std::string& hid_name, const std::string& uevent,
                                     const std::vector<std::uint8_t>& descriptor);
    // Takes every permission off /dev/<node>: only root may open it then (see as_user).
    void deny_node(const std::string& node);
    void remove_node(const std::string& node);
    // Gives a folder the attributes of a USB device.
    void make_usb_device(const std::string& parent, const std::string& manufacturer,
                         const std::string& product, const std::string& bcd_device);

    static void write_file(const std::filesystem::path& path, const std::string& content);

private:
    std::filesystem::path root;
};

// While it lives, a test that runs as root has the effective ids of an ordinary user, so that
// file permissions apply to it; any other test is an ordinary user already.
class as_user {
public:
    as_user();
    ~as_user();
    as_user(const as_user&) = delete;
    as_user& operator=(const as_user&) = delete;

private:
    bool switched = false;
};
