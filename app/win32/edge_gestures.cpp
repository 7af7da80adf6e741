#include "app/win32/edge_gestures.h"

#include <propsys.h>
#include <shellapi.h>

namespace velmora::orvisto {

namespace {

// The window property that the system's edge swipes obey, as the SDK names it
// PKEY_EdgeGesture_DisableTouchWhenFullscreen; mingw-w64 does not declare it.
const PROPERTYKEY disableTouchWhenFullscreen{
    {0x32CE38B2, 0x2C9A, 0x41B1, {0x9B, 0xC5, 0xB3, 0x78, 0x43, 0x94, 0xAA, 0x44}}, 2};

}  // namespace

// Strokes that start at the bezel, where infrared frames fail most, would open the
// system's panels instead of drawing.
void DisableEdgeGestures(HWND window)
{
    IPropertyStore* store = nullptr;
    if (FAILED(SHGetPropertyStoreForWindow(window, IID_IPropertyStore,
                                           reinterpret_cast<void**>(&store))))
        return;
    PROPVARIANT value{};
    value.vt = VT_BOOL;
    value.boolVal = VARIANT_TRUE;
    store->SetValue(disableTouchWhenFullscreen, value);
    store->Release();
}

}  // namespace velmora::orvisto
