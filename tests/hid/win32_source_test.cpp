// The platform's device source under wine, whose HID interfaces are its virtual mouse and
// keyboard. This program's operator new can be made to fail, to walk the source's paths
// out by an exception.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "hid/enumerate.h"
#include "hid/win32/unopened.h"

namespace {

std::atomic<bool> fail_allocations{false};

}  // namespace

void* operator new(std::size_t size)
{
    if (fail_allocations.load())
        throw std::bad_alloc();
    if (void* block = std::malloc(size == 0 ? 1 : size))
        return block;
    throw std::bad_alloc();
}

void operator delete(void* block) noexcept
{
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept
{
    std::free(block);
}

namespace {

std::wstring widened(const std::string& ascii)
{
    return std::wstring(ascii.begin(), ascii.end());
}

// The system hands out the lowest free handle value, so a handle that is held more or
// less shows as another value here.
std::uintptr_t next_handle()
{
    const HANDLE probe = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
    ::CloseHandle(probe);
    return reinterpret_cast<std::uintptr_t>(probe);
}

// Wine lets every open of its HID interfaces through, whatever another holder's sharing,
// so the reasons come from a table and the description from a present interface.
TEST(Win32Source, AnInterfaceThatDoesNotOpenIsDescribedWithItsReason)
{
    const struct {
        DWORD error;
        int expected;
    } reasons[] = {{ERROR_SHARING_VIOLATION, EBUSY},
                   {ERROR_ACCESS_DENIED, EACCES},
                   {ERROR_FILE_NOT_FOUND, ENODEV},
                   {ERROR_DEVICE_NOT_CONNECTED, ENODEV},
                   {ERROR_GEN_FAILURE, EIO}};
    for (const auto& r : reasons) {
        SCOPED_TRACE(r.error);
        EXPECT_EQ(HID::win32::open_errno(r.error), r.expected);
    }

    EXPECT_EQ(HID::win32::open_error(L"\\\\?\\hid#vid_0000&pid_0000#missing"), ENODEV);
    HID::device_list present = HID::enumerate(nullptr);
    ASSERT_FALSE(present.empty());
    const HID::device_type& device = *present.front();
    const std::wstring path = widened(device.path());
    EXPECT_EQ(HID::win32::open_error(path), 0);
    const HID::unopened_device described = HID::win32::describe_unopened(path, EBUSY);
    EXPECT_EQ(described.path, device.path());
    EXPECT_EQ(described.error, EBUSY);
    EXPECT_EQ(described.vendor_id, device.vendor_id());
    EXPECT_EQ(described.product_id, device.product_id());
    EXPECT_EQ(described.usage_page, device.usage_page());
    EXPECT_NE(described.usage_page, 0);
    HID::enumerate(nullptr);
    EXPECT_TRUE(HID::unopened_devices().empty()) << "every interface here opens";
}

bool walk_fails()
{
    fail_allocations = true;
    bool failed = false;
    try {
        HID::platform_devices().devices();
    } catch (const std::bad_alloc&) {
        failed = true;
    }
    fail_allocations = false;
    return failed;
}

// Blocks in use on all of the process's heaps, where the system keeps its device lists.
std::size_t heap_blocks_in_use()
{
    HANDLE heaps[256];
    const DWORD count = ::GetProcessHeaps(256, heaps);
    std::size_t in_use = 0;
    for (DWORD i = 0; i < count && i < 256; ++i) {
        if (!::HeapLock(heaps[i]))
            continue;
        PROCESS_HEAP_ENTRY entry{};
        while (::HeapWalk(heaps[i], &entry))
            if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY)
                ++in_use;
        ::HeapUnlock(heaps[i]);
    }
    return in_use;
}

TEST(Win32Source, AWalkEndedByAnExceptionLetsGoOfTheDeviceList)
{
    // What the system sets up once for a walk and for an exception is set up now.
    ASSERT_TRUE(walk_fails());
    const auto handles = next_handle();
    const std::size_t blocks = heap_blocks_in_use();
    constexpr int walks = 20;
    for (int i = 0; i < walks; ++i)
        ASSERT_TRUE(walk_fails());
    EXPECT_EQ(next_handle(), handles);
    EXPECT_LT(heap_blocks_in_use(), blocks + walks) << "a device list per walk stays";
}

}  // namespace
