/*
 * Finds out why an interface refuses to open and what it is despite that.
 * `refused_vendor_interface` first reads the usage page through a handle without access, and only
 * a vendor-defined page leads on to the real open for reading and writing, whose Windows error
 * becomes an errno value.
 */
#include "hid/win32/unopened.h"

#include <cerrno>

#include "hid/narrow.h"
#include "hid/win32/connection.h"
#include "hid/win32/handle.h"
#include "hid/win32/hid_api.h"

namespace HID {
namespace win32 {

int open_errno(DWORD error)
{
    switch (error) {
    case ERROR_SHARING_VIOLATION:
        return EBUSY;
    case ERROR_ACCESS_DENIED:
        return EACCES;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_DEVICE_NOT_CONNECTED:
        return ENODEV;
    default:
        return EIO;
    }
}

int open_error(const std::wstring& path)
{
    const handle file = open_interface(path, device_type::access_read | device_type::access_write);
    // The error code is read before `file` is destroyed, so its cleanup cannot overwrite it.
    return file.valid() ? 0 : open_errno(::GetLastError());
}

unopened_device describe_unopened(const std::wstring& path, int error)
{
    unopened_device described{narrow(path), error};
    // Without access no holder's sharing stands in the way, and the driver still answers
    // what identifies the interface.
    const handle file(::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, 0, nullptr));
    if (!file.valid())
        return described;
    HIDD_ATTRIBUTES attributes{};
    attributes.Size = sizeof attributes;
    if (HidD_GetAttributes(file.get(), &attributes)) {
        described.vendor_id = attributes.VendorID;
        described.product_id = attributes.ProductID;
    }
    PHIDP_PREPARSED_DATA descriptor = nullptr;
    if (HidD_GetPreparsedData(file.get(), &descriptor)) {
        HIDP_CAPS caps{};
        // HIDP_STATUS_SUCCESS is not zero, so the result cannot be tested as a plain true or
        // false.
        if (HidP_GetCaps(descriptor, &caps) == HIDP_STATUS_SUCCESS)
            described.usage_page = caps.UsagePage;
        // Freed even when the capabilities could not be read, as HidD_GetPreparsedData allocated
        // it.
        HidD_FreePreparsedData(descriptor);
    }
    return described;
}

std::optional<unopened_device> refused_vendor_interface(const std::wstring& path)
{
    constexpr std::uint16_t first_vendor_page = 0xFF00;
    unopened_device described = describe_unopened(path, 0);
    // An interface that told nothing still has page 0 and leaves here too, so an empty result does
    // not prove that it opens.
    if (described.usage_page < first_vendor_page)
        return std::nullopt;
    described.error = open_error(path);
    if (described.error == 0)
        return std::nullopt;
    return described;
}

}  // namespace win32
}  // namespace HID
