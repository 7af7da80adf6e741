#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "hid/enumerate.h"

namespace HID {
namespace win32 {

// The errno value nearest to why CreateFileW failed.
int open_errno(DWORD error);

// 0 when the interface opens for reading and writing, as report exchange needs; otherwise
// the reason as an errno value: EBUSY while another program holds it without sharing,
// EACCES when access is denied, ENODEV when it is gone, else EIO.
int open_error(const std::wstring& path);

// An interface that does not open, with the ids and usage page that an open without any
// access still tells (0 where it tells nothing).
unopened_device describe_unopened(const std::wstring& path, int error);

// The interface as an unopened device when it is of a vendor-defined usage page and does
// not open for reading and writing. Windows has no access check short of an open, so only
// interfaces that may be a controller are tried: keyboards, mice, security keys and the
// like are never opened for reading and writing by a search.
std::optional<unopened_device> refused_vendor_interface(const std::wstring& path);

}  // namespace win32
}  // namespace HID
