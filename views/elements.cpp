/*
 * Records the title, verdict and touch count at fixed points of a Picture. The touch count's text
 * and the band repainted for it start from the same point, so moving that point moves both.
 */
#include "views/elements.h"

#include <algorithm>

#include <wx/intl.h>

namespace velmora::orvisto {

namespace {

const wxPoint titleAt{500, 350};
const wxPoint verdictAt{500, 430};
const wxPoint touchCountAt{900, 500};
constexpr int verdictPointSize = 32;

}  // namespace

void DrawTitle(Picture& picture, const wxString& text)
{
    picture.DrawText(text, titleAt);
}

void DrawVerdict(Picture& picture, bool bad)
{
    // This has to be a copy: GetFont returns a reference to the picture's own font, which the
    // SetFont below overwrites.
    const wxFont kept = picture.GetFont();
    wxFont large = kept;
    large.SetPointSize(verdictPointSize);
    picture.SetFont(large);
    if (bad) {
        picture.SetTextForeground(wxColour(255, 0, 0));
        picture.DrawText(_("NG"), verdictAt);
        picture.SetTextForeground(wxColour(0, 0, 0));
    } else {
        picture.DrawText(_("OK"), verdictAt);
    }
    picture.SetFont(kept);
}

// Higher than any line of the bold default font.
wxRect TouchCountBand(int clientWidth)
{
    constexpr int bandHeight = 64;
    // A client width of 1000 gives a band 100 wide; at 900 or less the width is 0, not negative.
    return wxRect(touchCountAt.x, touchCountAt.y, std::max(0, clientWidth - touchCountAt.x),
                  bandHeight);
}

void DrawTouchCount(Picture& picture, std::int32_t touchCount)
{
    picture.DrawText(wxString::Format(_("Total %d Touch(es)"), touchCount), touchCountAt);
}

}  // namespace velmora::orvisto
