// The check's claim on a controller as the Windows system answers it.
#include <gtest/gtest.h>

#define WIN32_NO_STATUS
#include <windows.h>
#undef WIN32_NO_STATUS

#include <ntstatus.h>

#include <string>
#include <thread>

#include "check/device_lock.h"
#include "check/win32/lock_conflict.h"

namespace {

using velmora::orvisto::check::conflict_of;
using velmora::orvisto::check::device_lock;
using velmora::orvisto::check::lock_file_name;

const std::string controller = "\\\\?\\hid#vid_1209&pid_0001#lock-test";

std::wstring lock_file()
{
    wchar_t folder[MAX_PATH + 1];
    const DWORD length = ::GetTempPathW(MAX_PATH + 1, folder);
    const std::string name = lock_file_name(controller);
    return std::wstring(folder, length) + std::wstring(name.begin(), name.end());
}

// A holder letting go: the lock file marked for deletion, which stays until its last
// handle, the one returned, goes. INVALID_HANDLE_VALUE when that cannot be set up.
HANDLE being_deleted()
{
    const HANDLE leaving = ::CreateFileW(lock_file().c_str(), GENERIC_READ | DELETE,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                         nullptr, CREATE_ALWAYS, 0, nullptr);
    FILE_DISPOSITION_INFO disposition{TRUE};
    if (leaving != INVALID_HANDLE_VALUE &&
        !::SetFileInformationByHandle(leaving, FileDispositionInfo, &disposition,
                                      sizeof disposition)) {
        ::CloseHandle(leaving);
        return INVALID_HANDLE_VALUE;
    }
    return leaving;
}

// Windows reports an open of a file that is being deleted as a denied access, with the
// status that says why: its holder is letting go, and the open is tried again. Wine lets
// such an open meet the holder's sharing instead.
TEST(check_lock_win32, a_holder_is_in_use_and_a_file_being_deleted_is_being_let_go)
{
    using velmora::orvisto::check::lock_conflict;
    struct row {
        DWORD error;
        NTSTATUS status;
        lock_conflict conflict;
    };
    for (const row& r :
         {row{ERROR_SHARING_VIOLATION, STATUS_SHARING_VIOLATION, lock_conflict::held},
          row{ERROR_ACCESS_DENIED, STATUS_DELETE_PENDING, lock_conflict::letting_go},
          row{ERROR_ACCESS_DENIED, STATUS_ACCESS_DENIED, lock_conflict::none},
          row{ERROR_PATH_NOT_FOUND, STATUS_OBJECT_PATH_NOT_FOUND, lock_conflict::none}}) {
        SCOPED_TRACE(r.error);
        EXPECT_EQ(conflict_of(r.error, r.status), r.conflict);
    }
}

// A holder that never lets go is still in use once the retries are over.
TEST(check_lock_win32, a_lock_file_that_stays_being_deleted_is_in_use)
{
    const HANDLE leaving = being_deleted();
    ASSERT_NE(leaving, INVALID_HANDLE_VALUE);
    bool in_use = false;
    std::string error;
    EXPECT_FALSE(device_lock::take(controller, in_use, error));
    EXPECT_TRUE(in_use);
    EXPECT_EQ(error, "");
    ::CloseHandle(leaving);

    EXPECT_TRUE(device_lock::take(controller, in_use, error)) << error;
    EXPECT_FALSE(in_use);
}

// Only Windows reaches this: wine reports the open as meeting the holder's sharing.
TEST(check_lock_win32, a_claim_let_go_during_the_retries_is_taken)
{
    if (::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version"))
        GTEST_SKIP() << "wine reports no file being deleted";
    const HANDLE leaving = being_deleted();
    ASSERT_NE(leaving, INVALID_HANDLE_VALUE);
    std::thread holder([leaving] {
        ::Sleep(30);
        ::CloseHandle(leaving);
    });
    bool in_use = true;
    std::string error;
    EXPECT_TRUE(device_lock::take(controller, in_use, error)) << error;
    EXPECT_FALSE(in_use);
    holder.join();
}

}  // namespace
