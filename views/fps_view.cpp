/*
 * Records the frame rate screen: the shared title and, fifty pixels below it, the rate as an
 * unsigned number.
 */
#include "views/fps_view.h"

#include <wx/intl.h>

#include "views/elements.h"

namespace velmora::orvisto {

namespace {

const wxPoint rateAt{500, 400};

}  // namespace

void DrawFpsTest(Picture& picture, std::uint32_t framesPerSecond)
{
    DrawTitle(picture, _("FPS Diagnose"));
    picture.DrawText(wxString::Format("FPS: %u", framesPerSecond), rateAt);
}

}  // namespace velmora::orvisto
