#pragma once

#include <sys/inotify.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <vector>

// Records every open of a file in one folder, by the kernel's account (inotify), from its
// construction on.
class open_watch {
public:
    explicit open_watch(const std::string& folder) : fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (fd < 0 || ::inotify_add_watch(fd, folder.c_str(), IN_OPEN) < 0)
            throw std::runtime_error("cannot watch " + folder);
    }
    ~open_watch() { ::close(fd); }
    open_watch(const open_watch&) = delete;
    open_watch& operator=(const open_watch&) = delete;

    // The names of the files opened since the last call, in order.
    std::vector<std::string> opened() const
    {
        std::vector<std::string> names;
        alignas(inotify_event) char buffer[4096];
        ssize_t got;
        while ((got = ::read(fd, buffer, sizeof buffer)) > 0)
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                names.emplace_back(event->len > 0 ? event->name : "");
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        return names;
    }

private:
    const int fd;
};
