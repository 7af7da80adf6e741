#include "check/device_lock.h"

// ntstatus.h, not windows.h, defines the system's status codes.
#define WIN32_NO_STATUS
#include <windows.h>
#undef WIN32_NO_STATUS

#include <ntstatus.h>

#include <string>

#include "check/win32/lock_conflict.h"

extern "C" NTSTATUS NTAPI RtlGetLastNtStatus(void);

namespace velmora::orvisto::check {
namespace {

std::wstring lock_folder()
{
    wchar_t folder[MAX_PATH + 1];
    const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
    return length > 0 && length <= MAX_PATH ? std::wstring(folder, length) : L".\\";
}

std::string system_message(DWORD code)
{
    char text[256] = "";
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                   text, sizeof text, nullptr);
    std::string message(text);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r'))
        message.pop_back();
    return message.empty() ? "error " + std::to_string(code) : message;
}

}  // namespace

lock_conflict conflict_of(DWORD error, NTSTATUS status)
{
    if (error == ERROR_SHARING_VIOLATION)
        return lock_conflict::held;
    if (error == ERROR_ACCESS_DENIED && status == STATUS_DELETE_PENDING)
        return lock_conflict::letting_go;
    return lock_conflict::none;
}

std::unique_ptr<device_lock> device_lock::take(const std::string& path, bool& in_use,
                                               std::string& error)
{
    in_use = false;
    const std::string name = lock_file_name(path);
    // The name is plain ASCII, so widening it byte by byte is exact.
    const std::wstring file = lock_folder() + std::wstring(name.begin(), name.end());
    // No sharing: a second check's open fails while this one holds the file, and the system
    // drops the claim when the process ends however it ends. A claim being let go is gone
    // within moments: it is asked again for a while before it counts as in use.
    constexpr int attempts = 50;
    HANDLE handle = INVALID_HANDLE_VALUE;
    lock_conflict conflict = lock_conflict::none;
    DWORD cause = 0;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        if (attempt > 0)
            Sleep(10);
        handle = CreateFileW(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_ALWAYS,
                             FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (handle != INVALID_HANDLE_VALUE)
            break;
        cause = GetLastError();
        conflict = conflict_of(cause, RtlGetLastNtStatus());
        if (conflict != lock_conflict::letting_go)
            break;
    }
    if (handle == INVALID_HANDLE_VALUE) {
        if (conflict != lock_conflict::none)
            in_use = true;
        else
            error = "cannot open the lock file " + name + ": " + system_message(cause);
        return nullptr;
    }
    return std::unique_ptr<device_lock>(new device_lock(reinterpret_cast<std::intptr_t>(handle)));
}

device_lock::~device_lock()
{
    CloseHandle(reinterpret_cast<HANDLE>(handle));
}

}  // namespace velmora::orvisto::check
