/*
 * Keeps drawing calls as a list of operations and later runs them in the same order on a device
 * context. The setters also update the picture's own font and colour, so drawing code can read
 * back what is in force. Text and line operations carry neither and depend on the setter
 * operations recorded before them.
 */
#include "views/picture.h"

#include <algorithm>

#include <wx/dc.h>

namespace velmora::orvisto {

namespace {

struct Replayer {
    wxDC& dc;
    wxSize size;

    void operator()(const SetFontOp& op) const { dc.SetFont(op.font); }
    void operator()(const SetTextColourOp& op) const { dc.SetTextForeground(op.colour); }
    void operator()(const TextOp& op) const { dc.DrawText(op.text, op.at); }
    void operator()(const LineOp& op) const { dc.DrawLine(op.from, op.to); }
    // A window larger than the source shows white beyond it.
    void operator()(const CopyOp& op) const
    {
        // Taking the smaller side each way keeps the copy from reading beyond the source.
        const wxSize source = op.source->GetSize();
        dc.Blit(0, 0, std::min(size.x, source.x), std::min(size.y, source.y), op.source, 0, 0,
                wxCOPY, false);
    }
};

}  // namespace

Picture::Picture(const wxFont& font, const wxColour& textColour, wxSize size)
    : m_font(font),
      m_textColour(textColour),
      m_size(size)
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

void Picture::DrawLine(wxPoint from, wxPoint to)
{
    m_ops.push_back(LineOp{from, to});
}

void Picture::Copy(wxDC& source)
{
    // Only the address is kept: the source must live until the replay, and its content at that
    // time is what gets copied.
    m_ops.push_back(CopyOp{&source});
}

void Picture::Replay(wxDC& dc) const
{
    for (const DrawOp& op : m_ops)
        std::visit(Replayer{dc, m_size}, op);
}

}  // namespace velmora::orvisto
