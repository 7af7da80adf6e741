// main() for the GUI tests: the toolkit is set up once for all of them, and any toolkit
// assertion fails the running test instead of opening a dialog that would hang the run.
#include "tests/views/wx_test_main.h"

#include <thread>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>

namespace velmora::orvisto::testing {

// The frame's 3 ms timer outranks painting in the toolkit's main loop: a loop that only
// came back for events after a slow check would always find a tick due and never let a
// paint through. So events run for a while, as the real loop would, between checks.
bool RunEventsUntil(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    using namespace std::chrono_literals;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        const auto now = std::chrono::steady_clock::now();
        if (now > deadline)
            return false;
        for (const auto slice = now + 20ms; std::chrono::steady_clock::now() < slice;) {
            wxYield();
            wxTheApp->ProcessIdle();
            std::this_thread::sleep_for(500us);
        }
    }
    return true;
}

}  // namespace velmora::orvisto::testing

namespace {

void FailOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                  const wxString& msg)
{
    ADD_FAILURE_AT(file.utf8_str().data(), line)
        << "wx assertion in " << func << ": " << cond << " " << msg;
}

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv))
        return 1;
    wxSetAssertHandler(FailOnAssert);
    const int result = RUN_ALL_TESTS();
    wxEntryCleanup();
    return result;
}
