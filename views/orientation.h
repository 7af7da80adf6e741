#pragma once

#include <cstdint>

#include <wx/gdicmn.h>
#include <wx/string.h>

#include "views/picture.h"

// How the controller's layout byte turns the picture to match the mounted screen: the
// markers' ends and the labels' corners move, the texts themselves are not turned.
namespace velmora::orvisto {

// Orientation 1 to 6 mirror; 4 to 7 also swap the axes, stretched to the other side.
void OrientPoint(wxPoint& point, int w, int h, std::uint8_t orientation);

void DrawOrientedLine(Picture& picture, wxPoint from, wxPoint to, std::uint8_t orientation);
void DrawOrientedText(Picture& picture, const wxString& text, wxPoint at, std::uint8_t orientation);

}  // namespace velmora::orvisto
