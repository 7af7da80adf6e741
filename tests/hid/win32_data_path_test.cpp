// Reports through the Windows backend's own overlapped CreateFileW, ReadFile, WriteFile and
// CancelIo, with a message-mode named pipe in the device's place. A pipe carries no HID
// requests, so this program answers the HID class driver's calls itself: its definitions
// take the place of hid.dll's, and describe a device of 64-byte input and output reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "hid/win32/device.h"
#include "hid/win32/handle.h"
#include "hid/win32/transfer.h"
#include "tests/support/eventually.h"

namespace {

using namespace std::chrono_literals;
using orvisto_test::eventually;

constexpr unsigned read_write = HID::device_type::access_read | HID::device_type::access_write;
constexpr std::size_t report_length = 64;
constexpr auto hang_bound = 10s;  // far above the 100 ms slices and the 4 s write limit

const HIDP_CAPS stand_in_caps = [] {
    HIDP_CAPS caps{};
    caps.UsagePage = 0xFF00;
    caps.Usage = 1;
    caps.InputReportByteLength = report_length;
    caps.OutputReportByteLength = report_length;
    return caps;
}();

// Runs inside the driver's input and output report calls, while they hold their buffer.
std::function<void()> during_driver_call;
constexpr std::uint8_t driver_fill = 0xAA;
HID::bytes given_to_driver;

}  // namespace

extern "C" {

BOOLEAN NTAPI HidD_GetPreparsedData(HANDLE, PHIDP_PREPARSED_DATA* data)
{
    *data = reinterpret_cast<PHIDP_PREPARSED_DATA>(const_cast<HIDP_CAPS*>(&stand_in_caps));
    return TRUE;
}

BOOLEAN NTAPI HidD_FreePreparsedData(PHIDP_PREPARSED_DATA)
{
    return TRUE;
}

NTSTATUS NTAPI HidP_GetCaps(PHIDP_PREPARSED_DATA data, PHIDP_CAPS caps)
{
    *caps = *reinterpret_cast<const HIDP_CAPS*>(data);
    return HIDP_STATUS_SUCCESS;
}

NTSTATUS NTAPI HidP_InitializeReportForID(HIDP_REPORT_TYPE, UCHAR id, PHIDP_PREPARSED_DATA,
                                          PCHAR report, ULONG length)
{
    std::fill(report, report + length, 0);
    report[0] = static_cast<CHAR>(id);
    return HIDP_STATUS_SUCCESS;
}

// Fills the report, lets the test act, and only then returns it, as a slow device would.
BOOLEAN NTAPI HidD_GetInputReport(HANDLE, PVOID report, ULONG length)
{
    auto* bytes = static_cast<std::uint8_t*>(report);
    std::fill(bytes + 1, bytes + length, driver_fill);
    if (during_driver_call)
        during_driver_call();
    return TRUE;
}

// Lets the test act, then takes the report, as a slow device would.
BOOLEAN NTAPI HidD_SetOutputReport(HANDLE, PVOID report, ULONG length)
{
    if (during_driver_call)
        during_driver_call();
    const auto* bytes = static_cast<const std::uint8_t*>(report);
    given_to_driver.assign(bytes, bytes + length);
    return TRUE;
}

}  // extern "C"

namespace {

using HID::win32::handle;

// Runs `transfer` on an overlapped handle and waits for it within the hang bound; the
// bytes moved, or nothing when it failed or did not end.
template <class Start>
std::optional<DWORD> overlapped(HANDLE file, Start start)
{
    const handle event(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    OVERLAPPED record{};
    record.hEvent = event.get();
    DWORD moved = 0;
    if (!start(&record) && ::GetLastError() != ERROR_IO_PENDING)
        return std::nullopt;
    const auto limit = std::chrono::duration_cast<std::chrono::milliseconds>(hang_bound);
    if (::WaitForSingleObject(record.hEvent, static_cast<DWORD>(limit.count())) != WAIT_OBJECT_0) {
        ::CancelIo(file);
        ::GetOverlappedResult(file, &record, &moved, TRUE);
        return std::nullopt;
    }
    if (!::GetOverlappedResult(file, &record, &moved, FALSE))
        return std::nullopt;
    return moved;
}

// The device's end: the server of a named pipe that carries one report per message. With
// no buffer it takes a report only while it reads.
class pipe_device {
public:
    explicit pipe_device(DWORD buffer_size = 4 * report_length)
        : name(L"\\\\.\\pipe\\orvisto-hid-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
               std::to_wstring(++count)),
          server(::CreateNamedPipeW(name.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED,
                                    PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_WAIT, 1,
                                    buffer_size, buffer_size, 0, nullptr))
    {
    }

    bool ready() const { return server.valid(); }
    // The backend opens this as it opens a device interface.
    const std::wstring& path() const { return name; }

    // After the backend opened its end, which has connected it already.
    bool connected()
    {
        OVERLAPPED record{};
        return !::ConnectNamedPipe(server.get(), &record) &&
               ::GetLastError() == ERROR_PIPE_CONNECTED;
    }

    bool send(const HID::bytes& report)
    {
        const auto sent = overlapped(server.get(), [&](OVERLAPPED* record) {
            return ::WriteFile(server.get(), report.data(), static_cast<DWORD>(report.size()),
                               nullptr, record);
        });
        return sent == report.size();
    }

    std::optional<HID::bytes> receive()
    {
        HID::bytes message(4 * report_length);
        const auto got = overlapped(server.get(), [&](OVERLAPPED* record) {
            return ::ReadFile(server.get(), message.data(), static_cast<DWORD>(message.size()),
                              nullptr, record);
        });
        if (!got)
            return std::nullopt;
        message.resize(*got);
        return message;
    }

    void unplug() { ::DisconnectNamedPipe(server.get()); }

private:
    static inline int count = 0;
    std::wstring name;
    handle server;
};

HID::bytes report_of(std::uint8_t id, std::uint8_t fill)
{
    HID::bytes report(report_length, fill);
    report[0] = id;
    return report;
}

// A read on its own thread, and whether and how it ended.
class background_read {
public:
    explicit background_read(HID::device_type& device)
        : thread([this, &device] {
              HID::bytes got = untouched;
              started = true;
              const bool ok = device.read(got);
              report = got;
              succeeded = ok;
              done = true;
          })
    {
    }
    ~background_read()
    {
        if (thread.joinable())
            thread.join();
    }
    bool ended()
    {
        return eventually([this] { return done.load(); }, hang_bound);
    }

    bool began()
    {
        return eventually([this] { return started.load(); });
    }

    static inline const HID::bytes untouched{9, 9, 9};
    std::atomic<bool> started{false}, done{false}, succeeded{false};
    HID::bytes report;

private:
    std::thread thread;
};

// A device of the backend opened on a pipe of its own.
struct stand_in {
    explicit stand_in(DWORD buffer_size = 4 * report_length) : pipe(buffer_size) {}
    bool connect() { return pipe.ready() && device.open(read_write) && pipe.connected(); }

    pipe_device pipe;
    HID::win32::device_type device{pipe.path()};
};

class Win32DataPath : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(s.connect()); }
    void TearDown() override { during_driver_call = nullptr; }

    stand_in s;
    pipe_device& pipe = s.pipe;
    HID::win32::device_type& device = s.device;
};

TEST_F(Win32DataPath, ReportsTheDeviceSendsComeOutOfRead)
{
    for (const std::uint8_t fill : {0x11, 0x22}) {
        const HID::bytes sent = report_of(4, fill);
        ASSERT_TRUE(pipe.send(sent));
        HID::bytes got;
        ASSERT_TRUE(device.read(got));
        EXPECT_EQ(got, sent);
    }
}

TEST_F(Win32DataPath, AWriteReachesTheDeviceAsOneWholeOutputReport)
{
    ASSERT_TRUE(device.write({4, 9, 8}));
    HID::bytes padded(report_length, 0);
    padded[0] = 4, padded[1] = 9, padded[2] = 8;
    EXPECT_EQ(pipe.receive(), padded) << "a short write is zero-filled to the output length";

    const HID::bytes whole = report_of(4, 0x33);
    ASSERT_TRUE(device.write(whole));
    EXPECT_EQ(pipe.receive(), whole);
}

// The read ends without a report, and the caller's list is empty. A close that comes
// before the read took the device leaves the list as it was: such an attempt shows
// nothing and is made again.
TEST(Win32DataPathEnd, AReadEndsWhenTheDeviceIsClosedOrGoesAway)
{
    const std::pair<const char*, std::function<void(stand_in&)>> endings[] = {
        {"closed", [](stand_in& s) { EXPECT_TRUE(s.device.close()); }},
        {"gone", [](stand_in& s) { s.pipe.unplug(); }},
    };
    for (const auto& [name, end] : endings) {
        SCOPED_TRACE(name);
        bool ended_a_read = false;
        for (int attempt = 0; attempt < 20 && !ended_a_read; ++attempt) {
            stand_in s;
            ASSERT_TRUE(s.connect());
            background_read reader(s.device);
            ASSERT_TRUE(reader.began());
            end(s);
            ASSERT_TRUE(reader.ended()) << "the read did not end";
            EXPECT_FALSE(reader.succeeded);
            ended_a_read = reader.report.empty();
            if (!ended_a_read) {
                EXPECT_EQ(reader.report, background_read::untouched);
            }
        }
        EXPECT_TRUE(ended_a_read) << "every close came before the read began";
    }
}

TEST(Win32DataPathEnd, AWriteThatIsNeverTakenGivesUpAfterItsAttempts)
{
    stand_in s(0);
    ASSERT_TRUE(s.connect());
    const auto start = std::chrono::steady_clock::now();
    std::atomic<bool> done{false}, succeeded{true};
    std::thread writer([&] {
        succeeded = s.device.write(report_of(4, 0x44));
        done = true;
    });
    const bool ended = eventually([&] { return done.load(); }, hang_bound);
    if (!ended)
        s.device.close();
    writer.join();
    ASSERT_TRUE(ended) << "the write did not give up";
    EXPECT_FALSE(succeeded);
    // 40 attempts of 100 ms each, not one.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 3s);
}

// The driver's report calls use buffers of their own: a report that a pending read takes
// meanwhile changes neither their answer nor what they send.
TEST_F(Win32DataPath, ReportCallsKeepTheirBuffersApartFromReadsAndWrites)
{
    background_read reader(device);
    const HID::bytes incoming = report_of(4, 0x55);
    during_driver_call = [&] {
        ASSERT_TRUE(pipe.send(incoming));
        ASSERT_TRUE(reader.ended());
    };
    EXPECT_EQ(device.get_input_report(4), HID::bytes(report_length - 1, driver_fill));
    ASSERT_TRUE(reader.done);
    EXPECT_EQ(reader.report, incoming);

    const HID::bytes outgoing = report_of(4, 0x66);
    during_driver_call = [&] {
        ASSERT_TRUE(device.write(outgoing));
        EXPECT_EQ(pipe.receive(), outgoing);
    };
    ASSERT_TRUE(device.set_output_report(5, {1, 2, 3}));
    HID::bytes expected(report_length, 0);
    expected[0] = 5, expected[1] = 1, expected[2] = 2, expected[3] = 3;
    EXPECT_EQ(given_to_driver, expected);
}

// A cancelled transfer that never comes back, as a driver that keeps the request makes
// it: the wait gives it up instead of waiting for ever.
TEST(Win32Transfer, ACancelledTransferThatNeverEndsIsLostWithinTheBound)
{
    pipe_device pipe;
    ASSERT_TRUE(pipe.ready());
    // On the heap: a wait that never ends keeps using it.
    struct held_transfer {
        handle client;
        handle never_set{::CreateEventW(nullptr, FALSE, FALSE, nullptr)};
        OVERLAPPED record{};
        std::atomic<bool> done{false};
        HID::win32::pass result = HID::win32::pass::done;
    };
    auto* held =
        new held_transfer{handle(::CreateFileW(pipe.path().c_str(), GENERIC_READ, 0, nullptr,
                                               OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr))};
    ASSERT_TRUE(held->client.valid());
    held->record.hEvent = held->never_set.get();
    held->record.Internal = STATUS_PENDING;
    std::thread waiter([held] {
        DWORD transferred = 0;
        held->result = HID::win32::wait_slice(held->client.get(), held->record, true, transferred);
        held->done = true;
    });
    if (!eventually([held] { return held->done.load(); }, hang_bound)) {
        waiter.detach();
        FAIL() << "the wait for the cancelled transfer has no limit";
    }
    waiter.join();
    EXPECT_EQ(held->result, HID::win32::pass::lost);
    delete held;
}

}  // namespace
