#pragma once

#include <ostream>
#include <utility>
#include <vector>

#include "views/picture.h"

// Readable positions in failure messages.
inline void PrintTo(const wxPoint& point, std::ostream* out)
{
    *out << "(" << point.x << ", " << point.y << ")";
}

namespace velmora::orvisto::testing {

using TextList = std::vector<std::pair<wxString, wxPoint>>;
using LineList = std::vector<std::pair<wxPoint, wxPoint>>;

// The texts of a picture with their positions, in drawing order.
inline TextList Texts(const Picture& picture)
{
    TextList texts;
    for (const DrawOp& op : picture.Ops())
        if (const auto* text = std::get_if<TextOp>(&op))
            texts.emplace_back(text->text, text->at);
    return texts;
}

inline LineList Lines(const Picture& picture)
{
    LineList lines;
    for (const DrawOp& op : picture.Ops())
        if (const auto* line = std::get_if<LineOp>(&op))
            lines.emplace_back(line->from, line->to);
    return lines;
}

}  // namespace velmora::orvisto::testing
