// The demo program as a user starts it, on the test's display, ended by a signal.
#include <chrono>
#include <csignal>
#include <cstring>
#include <string>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/support/eventually.h"

// Last: its macros clash with names in the headers above.
#include <X11/Xlib.h>

namespace {

using orvisto_test::eventually;

bool HasWindowNamed(Display* display, Window window, const char* name)
{
    char* title = nullptr;
    if (XFetchName(display, window, &title) && title) {
        const bool found = std::strcmp(title, name) == 0;
        XFree(title);
        if (found)
            return true;
    }
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count))
        return false;
    bool found = false;
    for (unsigned i = 0; i < count && !found; ++i)
        found = HasWindowNamed(display, children[i], name);
    if (children)
        XFree(children);
    return found;
}

// Ends the child if a test gave up on it.
struct Child {
    pid_t pid = -1;
    ~Child()
    {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
};

TEST(QuitSignals, CloseTheProgramAsEscapeDoes)
{
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr) << "no display";
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(strsignal(signal));
        Child demo;
        demo.pid = fork();
        ASSERT_GE(demo.pid, 0);
        if (demo.pid == 0) {
            execl(ORVISTO_DEMO, ORVISTO_DEMO, static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        ASSERT_TRUE(eventually([&] {
            return HasWindowNamed(display, DefaultRootWindow(display), "Orvisto") ||
                   waitpid(demo.pid, &status, WNOHANG) == demo.pid;
        })) << "no window";
        // As a user's signal comes: long after start-up, when the program has run out of
        // events of its own.
        std::this_thread::sleep_for(std::chrono::seconds(2));
        ASSERT_EQ(kill(demo.pid, signal), 0) << "the program ended before the signal";
        ASSERT_TRUE(eventually([&] { return waitpid(demo.pid, &status, WNOHANG) == demo.pid; }))
            << "still running";
        demo.pid = -1;
        EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    XCloseDisplay(display);
}

}  // namespace
