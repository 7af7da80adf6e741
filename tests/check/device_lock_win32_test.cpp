// The check's claim on a controller as the Windows system answers it.
#include <gtest/gtest.h>

#define WIN32_NO_STATUS
#include <windows.h>
#undef WIN32_NO_STATUS

#include <ntstatus.h>

#include <string>

#include "check/device_lock.h"
#include "check/win32/lock_conflict.h"

namespace {

using velmora::orvisto::check::device_lock;
using velmora::orvisto::check::held_by_another;
using velmora::orvisto::check::lock_file_name;

const std::string controller = "\\\\?\\hid#vid_1209&pid_0001#lock-test";

std::wstring lock_file()
{
    wchar_t folder[MAX_PATH + 1];
    const DWORD length = ::GetTempPathW(MAX_PATH + 1, folder);
    const std::string name = lock_file_name(controller);
    return std::wstring(folder, length) + std::wstring(name.begin(), name.end());
}

// Windows reports an open of a file that is being deleted as a denied access, with the
// status that says why; wine lets such an open meet the holder's sharing instead.
TEST(check_lock_win32, a_holder_or_a_file_being_deleted_is_in_use_and_nothing_else)
{
    struct row {
        DWORD error;
        NTSTATUS status;
        bool in_use;
    };
    for (const row& r : {row{ERROR_SHARING_VIOLATION, STATUS_SHARING_VIOLATION, true},
                         row{ERROR_ACCESS_DENIED, STATUS_DELETE_PENDING, true},
                         row{ERROR_ACCESS_DENIED, STATUS_ACCESS_DENIED, false},
                         row{ERROR_PATH_NOT_FOUND, STATUS_OBJECT_PATH_NOT_FOUND, false}}) {
        SCOPED_TRACE(r.error);
        EXPECT_EQ(held_by_another(r.error, r.status), r.in_use);
    }
}

TEST(check_lock_win32, a_lock_file_that_is_being_deleted_is_in_use)
{
    // A holder letting go: the file is marked for deletion and stays until its last handle
    // goes.
    const HANDLE leaving = ::CreateFileW(lock_file().c_str(), GENERIC_READ | DELETE,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                         nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(leaving, INVALID_HANDLE_VALUE);
    FILE_DISPOSITION_INFO disposition{TRUE};
    ASSERT_TRUE(::SetFileInformationByHandle(leaving, FileDispositionInfo, &disposition,
                                             sizeof disposition));
    bool in_use = false;
    std::string error;
    EXPECT_FALSE(device_lock::take(controller, in_use, error));
    EXPECT_TRUE(in_use);
    EXPECT_EQ(error, "");
    ::CloseHandle(leaving);

    EXPECT_TRUE(device_lock::take(controller, in_use, error)) << error;
    EXPECT_FALSE(in_use);
}

}  // namespace
