// Runs against the interfaces the system lists; under wine those are its virtual mouse
// and keyboard, which send nothing while nobody types and have no vendor usage page.
#include <gtest/gtest.h>

#include <winternl.h>

#include <cstdint>
#include <memory>
#include <string>

#include "device_contract.h"
#include "hid/enumerate.h"
#include "hid/win32/device.h"

// C linkage leaves the name unmangled, so the linker can match it with the function that ntdll
// exports.
extern "C" NTSTATUS NTAPI NtCreateSymbolicLinkObject(PHANDLE, ACCESS_MASK, POBJECT_ATTRIBUTES,
                                                     PUNICODE_STRING);

namespace {

constexpr unsigned read_write = HID::device_type::access_read | HID::device_type::access_write;

// Each byte becomes one wide character, which is right for ASCII only; the device paths and the
// made-up path used here stay within that.
std::wstring widened(const std::string& ascii)
{
    return std::wstring(ascii.begin(), ascii.end());
}

// The downcast is unchecked, so the device must come from the win32 backend. The result points to
// data the device holds and may be null, which callers test before they read a length.
const HIDP_CAPS* capabilities(const HID::device_type& device)
{
    return static_cast<const HID::win32::device_type&>(device).capabilities();
}

// The system hands out the lowest free handle value, so a handle that is held more or
// less shows as another value here.
std::uintptr_t next_handle()
{
    // The probe is closed before its value is returned, so measuring does not shift the next
    // measurement. The value serves for comparison only and names no open handle.
    const HANDLE probe = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
    ::CloseHandle(probe);
    return reinterpret_cast<std::uintptr_t>(probe);
}

// Supplies the typed DeviceContract suite with win32 devices and with the measurements that its
// platform-neutral tests cannot make themselves.
class win32_backend {
public:
    std::unique_ptr<HID::device_type> quiet_device()
    {
        // Opening is the trial: the first interface that grants both read and write is closed
        // again and moved out of the list, so the caller owns a closed device. The rest go away
        // with the list, and null means that none opened.
        for (auto& device : HID::enumerate(nullptr))
            if (device->open(read_write)) {
                device->close();
                return std::move(device);
            }
        return nullptr;
    }
    std::unique_ptr<HID::device_type> missing_device()
    {
        return std::make_unique<HID::win32::device_type>(widened(missing_path()));
    }
    static std::string missing_path()
    {
        // The 300 filler characters bring the path to 326, past the classic MAX_PATH of 260, so a
        // fixed buffer of that size would not hold it.
        return "\\\\?\\hid#vid_0000&pid_0000#" + std::string(300, 'x');
    }
    static std::size_t output_length(const HID::device_type& device)
    {
        const HIDP_CAPS* caps = capabilities(device);
        return caps ? caps->OutputReportByteLength : 0;
    }
    static std::uintptr_t handle_mark() { return next_handle(); }
};

TEST(Win32Enumerate, ListsThePresentInterfacesClosedWithTheirIdentities)
{
    const HID::device_list devices = HID::enumerate(nullptr);
    // Without this stop an empty list would skip the loop and its checks.
    ASSERT_FALSE(devices.empty());
    bool some_product_named = false;
    for (const auto& device : devices) {
        SCOPED_TRACE(device->path());
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        EXPECT_EQ(device->path().rfind("\\\\?\\", 0), 0u);
        EXPECT_NE(device->vendor_id(), 0);
        EXPECT_NE(device->product_id(), 0);
        EXPECT_NE(device->usage_page(), 0);
        EXPECT_NE(device->usage(), 0);
        const HIDP_CAPS* caps = capabilities(*device);
        ASSERT_NE(caps, nullptr);
        EXPECT_GT(caps->InputReportByteLength + caps->OutputReportByteLength +
                      caps->FeatureReportByteLength,
                  0);
        // One named product is enough, since an interface may have no product string.
        some_product_named = some_product_named || !device->product().empty();
        EXPECT_FALSE(device->close()) << "a query left it open";
    }
    EXPECT_TRUE(some_product_named);
}

TEST(Win32Enumerate, TheUsagePageFilterKeepsOnlyThatPage)
{
    const HID::device_list all = HID::enumerate(nullptr);
    ASSERT_FALSE(all.empty());
    const std::uint16_t present_page = all.front()->usage_page();
    // The vendor page may well match nothing, which is a valid result; only the page taken from a
    // listed device must keep at least one.
    for (const std::uint16_t page : {std::uint16_t{0xFF00}, present_page}) {
        HID::filter::And filter;
        filter.add(new HID::filter::usagePage(page));
        const HID::device_list kept = HID::enumerate(&filter);
        for (const auto& device : kept) {
            EXPECT_EQ(device->usage_page(), page);
            EXPECT_FALSE(device->close());
        }
        if (page == present_page) {
            EXPECT_FALSE(kept.empty());
        }
    }
}

// A symbolic link in the caller's device namespace makes the path appear for as long as
// the link's handle is held.
class interface_alias {
public:
    interface_alias(const std::wstring& name, const std::wstring& interface_path)
    {
        std::wstring link_name = L"\\??\\" + name;
        std::wstring target = L"\\??\\" + interface_path.substr(4);  // after "\\?\"
        // These structures only point into link_name and target, so both strings must live until
        // the link has been created.
        UNICODE_STRING link_string{}, target_string{};
        ::RtlInitUnicodeString(&link_string, link_name.c_str());
        ::RtlInitUnicodeString(&target_string, target.c_str());
        OBJECT_ATTRIBUTES attributes;
        InitializeObjectAttributes(&attributes, &link_string, OBJ_CASE_INSENSITIVE, nullptr,
                                   nullptr);
        created = NtCreateSymbolicLinkObject(&link, 0xF0001 /* SYMBOLIC_LINK_ALL_ACCESS */,
                                             &attributes, &target_string) == 0;
    }
    ~interface_alias()
    {
        if (created)
            ::CloseHandle(link);
    }
    bool created = false;

private:
    HANDLE link = nullptr;
};

TEST(Win32Device, QueriesThatFoundNothingAskAgainLater)
{
    const HID::device_list present = HID::enumerate(nullptr);
    ASSERT_FALSE(present.empty());
    const HID::device_type& real = *present.front();
    // The process id keeps two runs at the same time from claiming the same link name.
    const std::wstring name = L"OrvistoTestHid" + std::to_wstring(::GetCurrentProcessId());
    HID::win32::device_type device(L"\\\\?\\" + name);
    // These queries run before the link exists. Their empty answers must not be remembered, or the
    // same queries inside the block below would fail.
    EXPECT_EQ(device.vendor_id(), 0);
    EXPECT_EQ(device.usage_page(), 0);
    EXPECT_EQ(device.product(), "");
    {
        interface_alias alias(name, widened(real.path()));
        ASSERT_TRUE(alias.created);
        EXPECT_EQ(device.vendor_id(), real.vendor_id());
        EXPECT_EQ(device.product_id(), real.product_id());
        EXPECT_EQ(device.usage_page(), real.usage_page());
        EXPECT_EQ(device.product(), real.product());
        EXPECT_FALSE(device.close());
    }
    // What was fetched stays, though the path is gone again.
    EXPECT_FALSE(device.open(read_write));
    EXPECT_EQ(device.vendor_id(), real.vendor_id());
    EXPECT_EQ(device.usage_page(), real.usage_page());
}

TEST(Win32Device, ReportCallsUseTheOpenHandleAndTheReportLengths)
{
    std::unique_ptr<HID::device_type> device = win32_backend().quiet_device();
    ASSERT_TRUE(device);
    const HIDP_CAPS* caps = capabilities(*device);
    ASSERT_NE(caps, nullptr);
    EXPECT_TRUE(device->get_input_report(0).empty());
    ASSERT_TRUE(device->open(read_write));
    // The Win32 length counts the leading report ID byte, which the returned report leaves out: a
    // length of 9 gives 8 bytes. The interface needs an input report, because 0 - 1u would wrap.
    EXPECT_EQ(device->get_input_report(0).size(), caps->InputReportByteLength - 1u);
    if (caps->FeatureReportByteLength == 0) {
        EXPECT_TRUE(device->get_feature_report(0).empty());
        EXPECT_FALSE(device->set_feature_report(0, {}));
    }
    if (caps->OutputReportByteLength == 0) {
        EXPECT_FALSE(device->set_output_report(0, {}));
    }
}

}  // namespace

namespace hid_contract {
// The instantiation has to stand in the suite's own namespace, where the macro looks up the names
// that registering the suite defined.
INSTANTIATE_TYPED_TEST_SUITE_P(Win32, DeviceContract, win32_backend);
}  // namespace hid_contract
