#pragma once

typedef struct _GdkDisplay GdkDisplay;

namespace velmora::orvisto {

// While it lives, the X server's input events that name a device the toolkit has not
// listed are dropped before the toolkit reads them. A touchscreen that appears while the
// program starts can be missing from GTK 3's list for good (it lists the devices, then
// asks to hear of new ones), and GTK crashes on the first event that names it.
class UnknownDeviceFilter {
public:
    explicit UnknownDeviceFilter(GdkDisplay* display);
    ~UnknownDeviceFilter();
    UnknownDeviceFilter(const UnknownDeviceFilter&) = delete;
    UnknownDeviceFilter& operator=(const UnknownDeviceFilter&) = delete;

    // Whether the X event `xevent` names a device that the toolkit has not listed.
    bool Drops(const void* xevent) const;

private:
    GdkDisplay* m_display;
    int m_inputOpcode = 0;  // the input extension's, once the filter is in place
};

}  // namespace velmora::orvisto
