#pragma once

#include <memory>

#include <wx/bitmap.h>
#include <wx/gdicmn.h>

class wxDC;
class wxDisplay;
class wxMemoryDC;

namespace velmora::orvisto {

// The drawing test's off-screen picture: white, as large as its window's display's largest
// mode so that no change of resolution needs a new one, and kept across paints.
class DrawSurface {
public:
    DrawSurface();
    ~DrawSurface();
    DrawSurface(const DrawSurface&) = delete;
    DrawSurface& operator=(const DrawSurface&) = delete;

    // False when no bitmap could be made; the surface then has no context.
    bool Create(const wxDisplay& display);
    void Release();
    void Recreate(const wxDisplay& display);

    // Null while there is no bitmap.
    wxDC* GetDC() const;
    wxSize GetSize() const;

private:
    wxBitmap m_bitmap;
    std::unique_ptr<wxMemoryDC> m_dc;
};

}  // namespace velmora::orvisto
