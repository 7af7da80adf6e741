// A standard output whose reader is gone (`orvisto-check --station | tee line.log` after tee
// ended) costs the station's lines, never its results or its run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <ext/stdio_sync_filebuf.h>

#include "station/stop_signal.h"
#include "tests/station/station_fixture.h"

namespace stationtest {
namespace {

using namespace velmora::orvisto::station;

TEST_F(station_test, a_closed_output_loses_lines_but_no_result)
{
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ::close(ends[0]);  // nobody reads: every write fails, and would raise SIGPIPE
    FILE* const pipe_file = ::fdopen(ends[1], "w");
    __gnu_cxx::stdio_sync_filebuf<char> pipe_buffer(pipe_file);
    std::ostream closed(&pipe_buffer);
    std::ostringstream err_stream;
    std::istringstream no_lines;
    stream_input no_input(no_lines);
    std::atomic<bool> stopping{false};
    int status = -1;
    const stop_signal stop;
    std::thread station([&] {
        status = run_station(settings, store, no_input, closed, err_stream,
                             [&] { return stopping.load() || stop.requested(); });
    });
    plug(frame(0, "F55-0021"));
    plug(frame(1, "F55-0022"));
    EXPECT_TRUE(store.wait_for(2));
    stopping = true;
    station.join();
    std::fclose(pipe_file);
    EXPECT_EQ(store.records().size(), 2u);
    EXPECT_EQ(status, 0) << err_stream.str();
}

}  // namespace
}  // namespace stationtest
