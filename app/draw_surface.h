#pragma once

#include <memory>

#include <wx/bitmap.h>
#include <wx/gdicmn.h>

class wxDC;
class wxMemoryDC;
class wxWindow;

namespace velmora::orvisto {

// The drawing test's off-screen picture: white, as large as the primary display's largest
// mode so that no change of resolution needs a new one, and kept across paints.
class DrawSurface {
public:
    DrawSurface();
    ~DrawSurface();
    DrawSurface(const DrawSurface&) = delete;
    DrawSurface& operator=(const DrawSurface&) = delete;

    // False when no bitmap could be made; the surface then has no context.
    bool Create(wxWindow* window);
    void Release();
    void Recreate(wxWindow* window);

    // Null while there is no bitmap.
    wxDC* GetDC() const;
    wxSize GetSize() const;

private:
    wxBitmap m_bitmap;
    std::unique_ptr<wxMemoryDC> m_dc;
};

}  // namespace velmora::orvisto
