/*
 * Answers what a device is: its strings, ids, version and usages. The getters read through caches
 * that are filled on first use, `usage` and `usage_page` by way of `capabilities` and `preparsed`.
 * `with_handle` lends each fetch the open connection's file or one opened for the query. Nothing
 * here clears a cache, and a number that cannot be had reads as 0.
 */
#include <cwchar>
#include <iterator>

#include "hid/narrow.h"
#include "hid/win32/connection.h"
#include "hid/win32/device.h"

namespace HID {
namespace win32 {
namespace {

// Counted in bytes, as the driver calls take it: room for 128 two-byte characters.
constexpr ULONG string_bytes = 256;

}  // namespace

// A closed device is opened for reading just for the query and closed again; a failed
// open answers nothing and caches nothing, so the next query tries again.
template <class Query>
bool device_type::with_handle(Query query) const
{
    // The lease lasts through the query, so a close meanwhile cannot release the handle under it.
    if (const std::shared_ptr<connection> c = lease())
        return query(c->file());
    const handle file = open_interface(wide_path, access_read);
    return file.valid() && query(file.get());
}

PHIDP_PREPARSED_DATA device_type::preparsed() const
{
    // The result of `with_handle` is not needed: after a failure the record is still null.
    if (!preparsed_record)
        with_handle([this](HANDLE file) {
            PHIDP_PREPARSED_DATA data = nullptr;
            if (!HidD_GetPreparsedData(file, &data))
                return false;
            // The record owns the data from here on and frees it with the device, so callers must
            // not.
            preparsed_record.reset(data);
            return true;
        });
    return preparsed_record.get();
}

const HIDP_CAPS* device_type::capabilities() const
{
    if (!caps) {
        HIDP_CAPS fetched{};
        PHIDP_PREPARSED_DATA descriptor = preparsed();
        // Stored only on success, so that a failed fetch is tried again.
        if (descriptor != nullptr && HidP_GetCaps(descriptor, &fetched) == HIDP_STATUS_SUCCESS)
            caps = fetched;
    }
    return caps ? &*caps : nullptr;
}

const HIDD_ATTRIBUTES* device_type::attributes() const
{
    if (attributes_record.Size == 0)
        with_handle([this](HANDLE file) {
            HIDD_ATTRIBUTES fetched{};
            // The call needs the size filled in; in the cached copy it also marks the record as
            // fetched.
            fetched.Size = sizeof fetched;
            if (!HidD_GetAttributes(file, &fetched))
                return false;
            attributes_record = fetched;
            return true;
        });
    return attributes_record.Size != 0 ? &attributes_record : nullptr;
}

std::string device_type::hid_string(driver_call query, std::string& cache) const
{
    // Empty counts as not fetched, so a device whose string is empty is asked again on each call.
    if (cache.empty())
        with_handle([&](HANDLE file) {
            wchar_t text[string_bytes / sizeof(wchar_t)] = {};
            if (!query(file, text, string_bytes))
                return false;
            // The driver leaves out the terminator of a string that fills the buffer.
            cache = narrow({text, ::wcsnlen(text, std::size(text))});
            return true;
        });
    return cache;
}

std::string device_type::manufacturer() const
{
    return hid_string(HidD_GetManufacturerString, manufacturer_cache);
}

std::string device_type::product() const
{
    return hid_string(HidD_GetProductString, product_cache);
}

std::string device_type::serial_number() const
{
    return hid_string(HidD_GetSerialNumberString, serial_cache);
}

std::uint16_t device_type::vendor_id() const
{
    const HIDD_ATTRIBUTES* a = attributes();
    return a ? a->VendorID : 0;
}

std::uint16_t device_type::product_id() const
{
    const HIDD_ATTRIBUTES* a = attributes();
    return a ? a->ProductID : 0;
}

std::uint16_t device_type::version_number() const
{
    const HIDD_ATTRIBUTES* a = attributes();
    return a ? a->VersionNumber : 0;
}

std::uint16_t device_type::usage_page() const
{
    const HIDP_CAPS* c = capabilities();
    return c ? c->UsagePage : 0;
}

std::uint16_t device_type::usage() const
{
    const HIDP_CAPS* c = capabilities();
    return c ? c->Usage : 0;
}

}  // namespace win32
}  // namespace HID
