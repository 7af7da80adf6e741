// SIGTERM and SIGINT end the station, which lets the check under way finish and prints the
// run's counts; a barcode read waiting on the technician ends too. The technician's input
// as POSIX reads it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <pthread.h>
#include <unistd.h>

#include <sys/syscall.h>

#include <csignal>
#include <fstream>

#include "station/linux/descriptor_input.h"
#include "station/stop_signal.h"
#include "tests/station/station_fixture.h"
#include "tests/support/eventually.h"

namespace stationtest {
namespace {

using namespace velmora::orvisto::station;
using testing::HasSubstr;

TEST_F(station_test, sigterm_ends_the_run_after_the_check_under_way_with_the_counts)
{
    settings.check.limits = {30, 50};
    const auto plugged = plug(frame(0, "F55-0010"));
    const stop_signal stop;
    std::istringstream no_lines;
    stream_input no_input(no_lines);
    std::ostringstream out_stream, err_stream;
    std::atomic<bool> ended{false};
    int status = -1;
    std::thread station([&] {
        status = run_station(settings, store, no_input, out_stream, err_stream,
                             [&stop] { return stop.requested(); });
        ended = true;
    });
    EXPECT_TRUE(orvisto_test::eventually([&] { return !plugged->received().empty(); }));
    ::kill(::getpid(), SIGTERM);
    EXPECT_TRUE(orvisto_test::eventually([&] { return ended.load(); }));
    station.join();
    EXPECT_EQ(status, 0) << err_stream.str();
    ASSERT_EQ(store.records().size(), 1u) << "the check under way was not finished";
    EXPECT_EQ(store.records()[0].outcome, verdict::ng);
    EXPECT_THAT(out_stream.str(), HasSubstr("checked 1, OK 0, NG 1, interrupted 0"));
}

// Whether the thread is in poll(2), as the station is while it waits for the technician
// (elsewhere it waits on a condition variable, a futex).
bool in_poll(pid_t thread)
{
    std::ifstream syscall("/proc/self/task/" + std::to_string(thread) + "/syscall");
    long number = -1;
    syscall >> number;
    return number == SYS_poll || number == SYS_ppoll;
}

// The stop is seen whichever thread the signal lands on, and however late: the wait for the
// technician looks at the stop request between short slices.
TEST_F(station_test, sigint_ends_a_barcode_read_that_waits_for_the_technician)
{
    settings.ask_serial = true;
    plug(frame(0, "F55-0011"));
    for (const bool on_station_thread : {true, false}) {
        SCOPED_TRACE(on_station_thread ? "signal on the station's thread" : "on another thread");
        int ends[2];
        ASSERT_EQ(::pipe(ends), 0);
        descriptor_input technician(ends[0]);
        std::ostringstream out_stream, err_stream;
        std::atomic<pid_t> station_thread{0};
        std::atomic<bool> ended{false};
        int status = -1;
        const stop_signal stop;
        std::thread station([&] {
            station_thread = ::gettid();
            status = run_station(settings, store, technician, out_stream, err_stream,
                                 [&stop] { return stop.requested(); });
            ended = true;
        });
        EXPECT_TRUE(orvisto_test::eventually(
            [&] { return station_thread != 0 && in_poll(station_thread); }));
        EXPECT_FALSE(ended.load());
        ::pthread_kill(on_station_thread ? station.native_handle() : ::pthread_self(), SIGINT);
        EXPECT_TRUE(orvisto_test::eventually([&] { return ended.load(); }));
        ::close(ends[1]);  // a station that missed the stop ends here, for the test's sake
        station.join();
        ::close(ends[0]);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(store.records().size(), 0u);
        EXPECT_THAT(out_stream.str(), HasSubstr("checked 0, OK 0, NG 0, interrupted 0"));
    }
}

// A scanner's lines come in pieces; the last may lack its end. Waiting, the input gives up
// when told, and only the end of the input ends it.
TEST(descriptor_input, gives_whole_lines_as_they_come_and_gives_up_when_told)
{
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    descriptor_input technician(ends[0]);
    const auto never = [] { return false; };
    const auto send = [&](const std::string& text) {
        ASSERT_EQ(::write(ends[1], text.data(), text.size()), ssize_t(text.size()));
    };
    EXPECT_EQ(technician.next_line([] { return true; }), std::nullopt);
    EXPECT_FALSE(technician.ended());
    send("BC-1\r\nBC");
    EXPECT_EQ(technician.next_line(never), "BC-1\r");
    std::thread rest([&] { send("-2\nBC-3"); });
    EXPECT_EQ(technician.next_line(never), "BC-2");
    rest.join();
    ::close(ends[1]);
    EXPECT_EQ(technician.next_line(never), "BC-3");
    EXPECT_EQ(technician.next_line(never), std::nullopt);
    EXPECT_TRUE(technician.ended());
    ::close(ends[0]);
}

}  // namespace
}  // namespace stationtest
