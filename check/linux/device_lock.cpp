/*
 * Keeps two checks from using one device at the same time, through an advisory flock on a file
 * named after the device's path. take opens the file and tries the lock without waiting, and the
 * returned object holds the descriptor until its destructor closes it.
 */
#include "check/device_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace velmora::orvisto::check {
namespace {

bool usable_folder(const char* folder)
{
    // The null test must come first, as getenv gives null for an unset variable. Creating a file
    // in a folder needs both write and search permission.
    return folder && *folder == '/' && access(folder, W_OK | X_OK) == 0;
}

std::string lock_folder()
{
    for (const char* candidate :
         {static_cast<const char*>(std::getenv("XDG_RUNTIME_DIR")), "/run/lock"})
        if (usable_folder(candidate))
            return candidate;
    return "/tmp";
}

}  // namespace

// There are three outcomes: a lock; null with in_use set when another holder has it; null with a
// text in error when the file cannot be opened or locked.
std::unique_ptr<device_lock> device_lock::take(const std::string& path, bool& in_use,
                                               std::string& error)
{
    in_use = false;
    const std::string file = lock_folder() + "/" + lock_file_name(path);
    // Read-only, so that one user's lock file does not shut out another user's check.
    const int fd = open(file.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        error = "cannot open the lock file " + file + ": " + std::strerror(errno);
        return nullptr;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved first, because close may change errno.
        const int cause = errno;
        close(fd);
        if (cause == EWOULDBLOCK) {
            in_use = true;
        } else {
            error = "cannot lock " + file + ": " + std::strerror(cause);
        }
        return nullptr;
    }
    return std::unique_ptr<device_lock>(new device_lock(fd));
}

device_lock::~device_lock()
{
    // Closing the descriptor releases the lock. The file itself stays for the next check to lock.
    close(static_cast<int>(handle));
}

}  // namespace velmora::orvisto::check
