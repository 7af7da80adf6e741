#include "views/picture.h"

#include <wx/dc.h>

namespace velmora::orvisto {

namespace {

struct Replayer {
    wxDC& dc;

    void operator()(const SetFontOp& op) const { dc.SetFont(op.font); }
    void operator()(const SetTextColourOp& op) const { dc.SetTextForeground(op.colour); }
    void operator()(const TextOp& op) const { dc.DrawText(op.text, op.at); }
};

}  // namespace

Picture::Picture(const wxFont& font, const wxColour& textColour)
    : m_font(font),
      m_textColour(textColour)
{
}

void Picture::SetFont(const wxFont& font)
{
    m_font = font;
    m_ops.push_back(SetFontOp{font});
}

void Picture::SetTextForeground(const wxColour& colour)
{
    m_textColour = colour;
    m_ops.push_back(SetTextColourOp{colour});
}

void Picture::DrawText(const wxString& text, wxPoint at)
{
    m_ops.push_back(TextOp{text, at});
}

void Picture::Replay(wxDC& dc) const
{
    for (const DrawOp& op : m_ops)
        std::visit(Replayer{dc}, op);
}

}  // namespace velmora::orvisto
