// The device opens whatever path it is given, so a pipe (reached through /proc/self/fd)
// stands in for the hidraw node: a packet-mode pipe keeps report boundaries, and closing
// its far end hangs the node up the way an unplug does.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include "device_contract.h"
#include "hid/linux/device.h"
#include "tests/support/eventually.h"
#include "tests/support/thread_state.h"

namespace {

using namespace std::chrono_literals;
using hid_contract::hang_bound;

// Owns both ends of a pipe. Either can be closed early to play an unplug, and the destructor
// closes what is left.
class packet_pipe {
public:
    packet_pipe()
    {
        int fds[2];
        // With O_DIRECT each write of up to PIPE_BUF bytes is a packet, and a read returns one
        // packet at most, as hidraw does with reports.
        if (::pipe2(fds, O_DIRECT | O_CLOEXEC) != 0)
            throw std::runtime_error("pipe2 failed");
        read_end = fds[0];
        write_end = fds[1];
    }
    ~packet_pipe()
    {
        close_read();
        close_write();
    }
    void close_read() { release(read_end); }
    void close_write() { release(write_end); }
    // Opening this path gives a further descriptor on the same pipe, with its own flags, so the
    // device closing its own leaves the test's end open.
    static std::string path(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

    int read_end = -1;
    int write_end = -1;

private:
    // Resetting to -1 lets the destructor follow an early close without closing a number that may
    // have been given out again.
    static void release(int& fd)
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
};

// What sysfs would tell of a frame: input and output reports of 64 bytes, id included, with input
// reports numbered 4. Tests change the copy they get.
HID::linux::sysfs_facts frame_facts()
{
    HID::linux::sysfs_facts facts;
    facts.ids_known = true;
    facts.vendor_id = 0x1209;
    facts.product_id = 0x0001;
    facts.capabilities = HID::capabilities_type{0xFF00, 0x01, 64, 64, 0};
    facts.capabilities->input_report_ids.set(4);
    return facts;
}

// Bytes count up from the given value, and the id then replaces the first: report(10) is 4, 11, 12
// and so on up to 73. Different starting values make reports that cannot be mistaken for each
// other.
HID::bytes report(std::uint8_t first, std::size_t size = 64)
{
    HID::bytes r(size);
    for (std::size_t i = 0; i < size; ++i)
        r[i] = static_cast<std::uint8_t>(first + i);
    r[0] = 4;
    return r;
}

// Counts "." and ".." and the descriptor of the directory stream as well. They add the same amount
// each time, so only differences between two counts mean anything.
int open_descriptors()
{
    int count = 0;
    if (DIR* dir = ::opendir("/proc/self/fd")) {
        while (::readdir(dir) != nullptr)
            ++count;
        ::closedir(dir);
    }
    return count;
}

// A pipe that nobody writes to, opened for reading and writing, is a quiet device.
class linux_backend {
public:
    // The backend keeps its own write end open, so a read finds neither data nor a hang-up and
    // goes on waiting, as the close test needs.
    std::unique_ptr<HID::device_type> quiet_device()
    {
        return std::make_unique<HID::linux::device_type>(packet_pipe::path(pipe.read_end),
                                                         frame_facts());
    }
    std::unique_ptr<HID::device_type> missing_device()
    {
        return std::make_unique<HID::linux::device_type>(missing_path());
    }
    // 13 characters and 300 more make 313, above the 255 that the suite asks for.
    static std::string missing_path() { return "/nonexistent/" + std::string(300, 'x'); }
    static std::size_t output_length(const HID::device_type&) { return 64; }
    static int handle_mark() { return open_descriptors(); }

private:
    packet_pipe pipe;
};

// Looks without waiting. A hang-up with nothing queued does not count as readable.
bool readable(int fd)
{
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, 0) == 1 && (p.revents & POLLIN);
}

TEST(LinuxDevice, ReadDeliversEachReportAsTheNodeGivesIt)
{
    packet_pipe pipe;
    HID::linux::device_type device(packet_pipe::path(pipe.read_end), frame_facts());
    ASSERT_TRUE(device.open(HID::device_type::access_read));
    // The last report has 9 bytes and must arrive as 9, neither padded to 64 nor joined to its
    // neighbour.
    const HID::bytes first = report(10), second = report(20), short_one = report(30, 9);
    for (const HID::bytes* r : {&first, &second, &short_one})
        ASSERT_EQ(::write(pipe.write_end, r->data(), r->size()), static_cast<ssize_t>(r->size()));
    HID::bytes got;
    ASSERT_TRUE(device.read(got));
    EXPECT_EQ(got, first);
    ASSERT_TRUE(device.read(got));
    EXPECT_EQ(got, second);
    ASSERT_TRUE(device.read(got));
    EXPECT_EQ(got, short_one);
}

// The node serves every collection of its device; this one numbers its reports 4.
TEST(LinuxDevice, ReadSkipsTheReportsOfOtherCollections)
{
    packet_pipe pipe;
    HID::linux::device_type device(packet_pipe::path(pipe.read_end), frame_facts());
    ASSERT_TRUE(device.open(HID::device_type::access_read));
    HID::bytes touch(14, 0);
    touch[0] = 1, touch[1] = 0x10;  // would read as a reply to command 16
    const HID::bytes frame = report(40);
    // Two foreign reports in a row show that read goes on skipping until one of its own comes,
    // instead of passing over just one.
    for (const HID::bytes& r : {touch, touch, frame})
        ASSERT_EQ(::write(pipe.write_end, r.data(), r.size()), static_cast<ssize_t>(r.size()));
    HID::bytes got;
    ASSERT_TRUE(device.read(got));
    EXPECT_EQ(got, frame);
}

TEST(LinuxDevice, HangUpEndsReadAfterTheQueuedReports)
{
    packet_pipe pipe;
    HID::linux::device_type device(packet_pipe::path(pipe.read_end), frame_facts());
    ASSERT_TRUE(device.open(HID::device_type::access_read));
    const HID::bytes last = report(7);
    ASSERT_EQ(::write(pipe.write_end, last.data(), last.size()), 64);
    // The report is already queued when the far end closes. The kernel still hands it out, and
    // only the read after it meets the hang-up.
    pipe.close_write();
    // A reader that looked only for POLLIN would never come back from the second read.
    auto reading = std::async(std::launch::async, [&device] {
        HID::bytes got;
        const bool first = device.read(got) && got == HID::bytes(report(7));
        const bool second = device.read(got);
        return first && !second && got.empty();
    });
    if (reading.wait_for(hang_bound) != std::future_status::ready) {
        // The future from std::async waits for its thread when destroyed, so leaving the test with
        // the reader still stuck would block there.
        device.close();  // frees the reader, so the test fails instead of hanging
        FAIL() << "read did not end after the hang-up";
    }
    EXPECT_TRUE(reading.get());
}

TEST(LinuxDevice, WriteSendsTheWholeOutputReportZeroFilled)
{
    packet_pipe pipe;
    HID::linux::device_type device(packet_pipe::path(pipe.write_end), frame_facts());
    ASSERT_TRUE(device.open(HID::device_type::access_write));
    ASSERT_TRUE(device.write({4, 0x10, 0x01, 0x02}));
    // One byte more than a report, so that a write of more than 64 bytes would show in the count.
    HID::bytes sent(65);
    ASSERT_EQ(::read(pipe.read_end, sent.data(), sent.size()), 64);
    sent.resize(64);
    HID::bytes expected(64, 0);
    expected[0] = 4, expected[1] = 0x10, expected[2] = 0x01, expected[3] = 0x02;
    EXPECT_EQ(sent, expected);

    EXPECT_TRUE(device.write(report(3)));
    ASSERT_EQ(::read(pipe.read_end, sent.data(), 64), 64);
    EXPECT_EQ(sent, report(3));

    // One byte too many is refused as a whole: nothing, not even a cut report, reaches the pipe.
    EXPECT_FALSE(device.write(report(3, 65)));
    EXPECT_FALSE(readable(pipe.read_end));
}

// Makes every later poll of this process fail, so that any wait shows.
bool forbid_polling()
{
    // The filter loads the system call number and compares it. The jump counts are instructions to
    // skip: a match on poll skips 2, a match on ppoll skips 1, and both land on the last line,
    // which fails the call with EPERM. Any other call falls through to the allow. Adding or moving
    // an instruction means counting again. Not every architecture has a poll call, hence the
    // condition.
    std::vector<sock_filter> filter{
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
#ifdef __NR_poll
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_poll, 2, 0),
#endif
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_ppoll, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EPERM),
    };
    sock_fprog program{static_cast<unsigned short>(filter.size()), filter.data()};
    // An unprivileged process may install a filter only after giving up new privileges, so the
    // order matters. Neither step can be undone.
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

TEST(LinuxDevice, AWriteTheNodeCanTakeDoesNotWaitForIt)
{
    packet_pipe pipe;
    HID::linux::device_type device(packet_pipe::path(pipe.write_end), frame_facts());
    ASSERT_TRUE(device.open(HID::device_type::access_write));
    // In a child, so that the rest of the tests may still poll.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // _exit ends the child without running the exit handlers and static destructors it shares with
    // the test program. The status tells a failed write, 1, from a filter that could not be set,
    // 2.
    if (child == 0)
        ::_exit(!forbid_polling() ? 2 : device.write(report(1)) ? 0 : 1);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the write waited, 2: no seccomp filter";
    ASSERT_TRUE(readable(pipe.read_end));
    HID::bytes sent(64);
    ASSERT_EQ(::read(pipe.read_end, sent.data(), sent.size()), 64);
    EXPECT_EQ(sent, report(1));
}

TEST(LinuxDevice, WriteGivesUpOnANodeThatTakesNothing)
{
    packet_pipe pipe;
    // A small pipe fills after a few writes.
    ASSERT_GE(::fcntl(pipe.write_end, F_SETPIPE_SZ, 4096), 0);
    // Nonblocking, so that the filling loop ends on a failed write instead of hanging. The flag
    // stays with this descriptor; the device opens the path anew and does not get it.
    ASSERT_EQ(::fcntl(pipe.write_end, F_SETFL, O_NONBLOCK), 0);
    const HID::bytes filler(64, 0xAA);
    while (::write(pipe.write_end, filler.data(), filler.size()) > 0) {
    }
    HID::linux::device_type device(packet_pipe::path(pipe.write_end), frame_facts());
    ASSERT_TRUE(device.open(HID::device_type::access_write));
    auto writing = std::async(std::launch::async, [&device] { return device.write(report(1)); });
    ASSERT_EQ(writing.wait_for(hang_bound), std::future_status::ready);
    EXPECT_FALSE(writing.get());

    // And a close from another thread ends a waiting write as it ends a read. Once closed,
    // the node takes reports again: a write that missed the close would send its report
    // then, long before it gave up.
    std::atomic<pid_t> writer{0};
    writing = std::async(std::launch::async, [&device, &writer] {
        writer = ::gettid();
        return device.write(report(1));
    });
    // Closing earlier could come before the write began, which would then fail for being closed
    // and show nothing about waiting.
    ASSERT_TRUE(orvisto_test::eventually(
        [&] { return writer != 0 && orvisto_test::waits_in_poll(writer); }));
    EXPECT_TRUE(device.close());
    HID::bytes drained(64);
    // Taking the filler out makes room, so a write that is still alive could now succeed. The last
    // check comes after the write has ended, when no late report can follow.
    while (readable(pipe.read_end))
        ASSERT_EQ(::read(pipe.read_end, drained.data(), drained.size()), 64);
    ASSERT_EQ(writing.wait_for(hang_bound), std::future_status::ready);
    EXPECT_FALSE(writing.get());
    EXPECT_FALSE(readable(pipe.read_end)) << "the write sent its report after the close";
}

TEST(LinuxDevice, WithoutCapabilitiesNothingIsReadOrWritten)
{
    packet_pipe pipe;
    HID::linux::sysfs_facts facts = frame_facts();
    // The capabilities are present but all zero, so the report lengths are 0. The node still
    // opens, and the read fails at once although a report is queued.
    facts.capabilities = HID::capabilities_type{};
    HID::linux::device_type device(packet_pipe::path(pipe.read_end), facts);
    ASSERT_TRUE(device.open(HID::device_type::access_read | HID::device_type::access_write));
    const HID::bytes queued = report(5);
    ASSERT_EQ(::write(pipe.write_end, queued.data(), queued.size()), 64);
    HID::bytes got;
    EXPECT_FALSE(device.read(got));
    EXPECT_FALSE(device.write(report(5)));
}

TEST(LinuxDevice, ReportCallsNeedAnOpenHidrawNode)
{
    packet_pipe pipe;
    HID::linux::sysfs_facts facts = frame_facts();
    // With a feature report length set, the feature calls cannot fail merely because the device
    // has no such report. The first two calls fail because it is closed, the later ones because of
    // the pipe.
    facts.capabilities->feature_report_length = 8;
    HID::linux::device_type device(packet_pipe::path(pipe.read_end), facts);
    EXPECT_TRUE(device.get_feature_report(4).empty());
    EXPECT_FALSE(device.set_output_report(4, {1, 2, 3}));
    ASSERT_TRUE(device.open(HID::device_type::access_read | HID::device_type::access_write));
    // A pipe knows no HID ioctls: the calls fail instead of pretending.
    EXPECT_TRUE(device.get_feature_report(4).empty());
    EXPECT_FALSE(device.set_feature_report(4, {1, 2, 3}));
    EXPECT_TRUE(device.get_input_report(4).empty());
    EXPECT_FALSE(device.set_output_report(4, {1, 2, 3}));
}

}  // namespace

namespace hid_contract {
// Runs the shared suite on the pipe backend. Each case gets a new fixture, and with it a new pipe.
INSTANTIATE_TYPED_TEST_SUITE_P(Linux, DeviceContract, linux_backend);
}  // namespace hid_contract
