#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace velmora::orvisto::check {

// A claim on one controller, so that two checks never open the same frame: a lock file
// named after the controller's path, held exclusively. On Linux an flock, in
// $XDG_RUNTIME_DIR (the checks of one user), else /run/lock (of the machine), else /tmp;
// on Windows a file opened without sharing in the user's temporary folder. Released when
// the object goes, or when the process ends however it ends.
class device_lock {
public:
    // Null when another process holds the claim (`in_use` set) or the lock file cannot be
    // made (`error` tells why).
    static std::unique_ptr<device_lock> take(const std::string& path, bool& in_use,
                                             std::string& error);
    ~device_lock();
    device_lock(const device_lock&) = delete;
    device_lock& operator=(const device_lock&) = delete;

private:
    explicit device_lock(std::intptr_t handle) : handle(handle) {}
    std::intptr_t handle;  // the platform's: a descriptor, or a file handle
};

// The lock file's name for a controller path: every byte outside [A-Za-z0-9._-] is
// written as %XX, so that different paths never share a lock.
std::string lock_file_name(const std::string& path);

}  // namespace velmora::orvisto::check
