#pragma once

#include <variant>
#include <vector>

#include <wx/colour.h>
#include <wx/font.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

class wxDC;

namespace velmora::orvisto {

struct SetFontOp {
    wxFont font;
};

struct SetTextColourOp {
    wxColour colour;
};

struct TextOp {
    wxString text;
    wxPoint at;  // top-left corner of the text
};

// With the context's current pen.
struct LineOp {
    wxPoint from;
    wxPoint to;
};

// The top-left part of `source` as large as the picture, copied to the origin.
struct CopyOp {
    wxDC* source;
};

using DrawOp = std::variant<SetFontOp, SetTextColourOp, TextOp, LineOp, CopyOp>;

// A repaint recorded as the calls it makes on a device context, so that what a screen
// shows can be checked without a display, and then replayed onto the real context.
// It follows the context's font and text colour the way wxDC does.
class Picture {
public:
    Picture(const wxFont& font, const wxColour& textColour, wxSize size);

    const wxFont& GetFont() const { return m_font; }
    const wxColour& GetTextForeground() const { return m_textColour; }
    wxSize GetSize() const { return m_size; }
    const std::vector<DrawOp>& Ops() const { return m_ops; }

    void SetFont(const wxFont& font);
    void SetTextForeground(const wxColour& colour);
    void DrawText(const wxString& text, wxPoint at);
    void DrawLine(wxPoint from, wxPoint to);
    void Copy(wxDC& source);

    void Replay(wxDC& dc) const;

private:
    wxFont m_font;
    wxColour m_textColour;
    wxSize m_size;
    std::vector<DrawOp> m_ops;
};

}  // namespace velmora::orvisto
