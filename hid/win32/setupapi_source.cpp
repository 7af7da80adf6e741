/*
 * Walks the present HID interfaces through SetupAPI and sorts them into devices, which the caller
 * gets, and refused ones, which stay behind for `unopened()`. Each interface's path is fetched
 * first, since both the open test and the device object need it. Both lists are built without the
 * lock, which guards only the hand-over and the later copy.
 */
#include "hid/win32/setupapi_source.h"

#include <windows.h>

#include <setupapi.h>

#include <cstddef>
#include <cwchar>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "hid/win32/device.h"
#include "hid/win32/handle.h"
#include "hid/win32/unopened.h"

namespace HID {
namespace win32 {
namespace {

std::optional<std::wstring> interface_path(HDEVINFO set, SP_DEVICE_INTERFACE_DATA& entry)
{
    // The first call passes no buffer and is expected to fail with ERROR_INSUFFICIENT_BUFFER; it
    // serves to learn the record's size in bytes.
    DWORD size = 0;
    if (!::SetupDiGetDeviceInterfaceDetailW(set, &entry, nullptr, 0, &size, nullptr) &&
        ::GetLastError() != ERROR_INSUFFICIENT_BUFFER)
        return std::nullopt;
    if (size < sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W))
        return std::nullopt;
    // In DWORDs, so that the record is aligned as its fixed part needs.
    std::vector<DWORD> storage((size + sizeof(DWORD) - 1) / sizeof(DWORD));
    auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(storage.data());
    // SetupAPI wants the size of the fixed struct here, not that of the whole buffer, and refuses
    // the call otherwise.
    detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W);
    if (!::SetupDiGetDeviceInterfaceDetailW(set, &entry, detail, size, nullptr, nullptr))
        return std::nullopt;
    // Characters that fit after the fixed part, so the length search stays inside the record: 202
    // bytes less 4 leave room for 99.
    const std::size_t room =
        (size - offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_W, DevicePath)) / sizeof(wchar_t);
    return std::wstring(detail->DevicePath, ::wcsnlen(detail->DevicePath, room));
}

}  // namespace

device_list setupapi_source::devices()
{
    GUID hid_class;
    ::HidD_GetHidGuid(&hid_class);
    const HDEVINFO listed =
        ::SetupDiGetClassDevsW(&hid_class, nullptr, nullptr, DIGCF_DEVICEINTERFACE | DIGCF_PRESENT);
    if (listed == INVALID_HANDLE_VALUE)
        return {};
    const device_info_list set(listed);
    device_list found;
    std::vector<unopened_device> refused;
    SP_DEVICE_INTERFACE_DATA entry{};
    entry.cbSize = sizeof entry;
    for (DWORD index = 0;
         ::SetupDiEnumDeviceInterfaces(set.get(), nullptr, &hid_class, index, &entry); ++index) {
        std::optional<std::wstring> path = interface_path(set.get(), entry);
        if (!path)
            break;
        // One that another program holds for writing still opens for reading, which is
        // enough to read its ids, but it is no device to use: only its refusal is listed.
        if (std::optional<unopened_device> refusal = refused_vendor_interface(*path))
            refused.push_back(std::move(*refusal));
        else
            found.push_back(std::make_unique<device_type>(std::move(*path)));
    }
    std::lock_guard<std::mutex> guard(lock);
    last_unopened = std::move(refused);
    return found;
}

std::vector<unopened_device> setupapi_source::unopened() const
{
    std::lock_guard<std::mutex> guard(lock);
    // The copy is made before the guard lets go, so a later walk does not change the caller's
    // list.
    return last_unopened;
}

}  // namespace win32
}  // namespace HID
