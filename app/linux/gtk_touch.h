#pragma once

#include <cstdint>
#include <functional>
#include <set>

#include "app/linux/unknown_devices.h"
#include "app/touch_records.h"

class wxWindow;
typedef struct _GtkWidget GtkWidget;
typedef union _GdkEvent GdkEvent;

namespace velmora::orvisto {

// The system's touches on a window's client area, as touch messages at client positions. Each GTK
// touch event becomes one record; the message's point count is the number of contacts down with it,
// the one that ends included, as when every message carried all current contacts. Input of a
// device that the toolkit has not listed is dropped.
class GtkTouch {
public:
    using Handler = std::function<void(std::int32_t pointCount, const TouchRecord& record)>;

    GtkTouch(wxWindow& window, Handler handler);
    ~GtkTouch();
    GtkTouch(const GtkTouch&) = delete;
    GtkTouch& operator=(const GtkTouch&) = delete;

private:
    static int OnTouchEvent(GtkWidget* widget, GdkEvent* event, void* self);
    void Take(const GdkEvent& event);

    GtkWidget* m_widget;
    UnknownDeviceFilter m_unknownDevices;
    unsigned long m_connection;
    std::set<std::int32_t> m_down;
    Handler m_handler;
};

}  // namespace velmora::orvisto
