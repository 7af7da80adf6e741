// SIGTERM and SIGINT end the station, which lets the check under way finish and prints the
// run's counts; a barcode read waiting on the technician ends too.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <pthread.h>
#include <unistd.h>

#include <csignal>
#include <ext/stdio_sync_filebuf.h>
#include <filesystem>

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
    std::istringstream no_input;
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

TEST_F(station_test, sigint_ends_a_barcode_read_that_waits_for_the_technician)
{
    settings.ask_serial = true;
    plug(frame(0, "F55-0011"));
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    // Through C's stdio, as std::cin reads.
    FILE* const pipe_file = ::fdopen(ends[0], "r");
    __gnu_cxx::stdio_sync_filebuf<char> pipe_buffer(pipe_file);
    std::istream technician(&pipe_buffer);
    std::ostringstream out_stream, err_stream;
    std::atomic<bool> ended{false};
    int status = -1;
    const stop_signal stop;
    // The station's own thread takes the signal, as the program's main thread does.
    std::thread station([&] {
        status = run_station(settings, store, technician, out_stream, err_stream,
                             [&stop] { return stop.requested(); });
        ended = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(ended.load());
    ::pthread_kill(station.native_handle(), SIGINT);
    EXPECT_TRUE(orvisto_test::eventually([&] { return ended.load(); }));
    ::close(ends[1]);  // ends a read that the signal did not
    station.join();
    std::fclose(pipe_file);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(store.records().size(), 0u);
    EXPECT_THAT(out_stream.str(), HasSubstr("checked 0, OK 0, NG 0, interrupted 0"));
}

}  // namespace
}  // namespace stationtest
