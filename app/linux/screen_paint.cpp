#include "app/screen_paint.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <wx/dc.h>
#include <wx/graphics.h>

namespace velmora::orvisto {

namespace {

// What fontconfig chooses for `family`: the choices a memory bitmap's text takes, since
// such a surface leaves them all to fontconfig.
cairo_font_options_t* FontconfigChoices(const wxString& family)
{
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(
        pattern, FC_FAMILY,
        reinterpret_cast<const FcChar8*>(static_cast<const char*>(family.utf8_str())));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcBool antialias = FcTrue;
    FcBool hinting = FcTrue;
    int hintStyle = FC_HINT_SLIGHT;
    int rgba = FC_RGBA_UNKNOWN;
    FcPatternGetBool(pattern, FC_ANTIALIAS, 0, &antialias);
    FcPatternGetBool(pattern, FC_HINTING, 0, &hinting);
    FcPatternGetInteger(pattern, FC_HINT_STYLE, 0, &hintStyle);
    FcPatternGetInteger(pattern, FC_RGBA, 0, &rgba);
    FcPatternDestroy(pattern);

    const bool subpixel =
        rgba == FC_RGBA_RGB || rgba == FC_RGBA_BGR || rgba == FC_RGBA_VRGB || rgba == FC_RGBA_VBGR;
    cairo_font_options_set_antialias(options, !antialias ? CAIRO_ANTIALIAS_NONE
                                              : subpixel ? CAIRO_ANTIALIAS_SUBPIXEL
                                                         : CAIRO_ANTIALIAS_GRAY);
    if (subpixel) {
        cairo_font_options_set_subpixel_order(options,
                                              rgba == FC_RGBA_RGB    ? CAIRO_SUBPIXEL_ORDER_RGB
                                              : rgba == FC_RGBA_BGR  ? CAIRO_SUBPIXEL_ORDER_BGR
                                              : rgba == FC_RGBA_VRGB ? CAIRO_SUBPIXEL_ORDER_VRGB
                                                                     : CAIRO_SUBPIXEL_ORDER_VBGR);
    }
    const cairo_hint_style_t styles[] = {CAIRO_HINT_STYLE_NONE, CAIRO_HINT_STYLE_SLIGHT,
                                         CAIRO_HINT_STYLE_MEDIUM, CAIRO_HINT_STYLE_FULL};
    const bool styleKnown = hintStyle >= FC_HINT_NONE && hintStyle <= FC_HINT_FULL;
    cairo_font_options_set_hint_style(options, !hinting     ? CAIRO_HINT_STYLE_NONE
                                               : styleKnown ? styles[hintStyle]
                                                            : CAIRO_HINT_STYLE_SLIGHT);
    return options;
}

}  // namespace

// GTK already paints a window through an off-screen buffer of its own, clipped to the part
// to paint, and shows it whole, so a second one would only cost a bitmap and a copy per
// paint. A window's context starts with the window's font and the theme's text colour, and
// its X surface renders text with the X resources' font choices (full hinting where none
// are set): each is set as a memory bitmap has it, so that the pixels stay the same.
void PaintWhole(wxDC& screen, const wxRect&, const std::function<void(wxDC&)>& draw)
{
    screen.SetFont(*wxNORMAL_FONT);
    screen.SetTextForeground(*wxBLACK);
    screen.SetPen(*wxBLACK_PEN);
    if (wxGraphicsContext* context = screen.GetGraphicsContext()) {
        cairo_font_options_t* options = FontconfigChoices(wxNORMAL_FONT->GetFaceName());
        cairo_set_font_options(static_cast<cairo_t*>(context->GetNativeContext()), options);
        cairo_font_options_destroy(options);
    }
    draw(screen);
}

}  // namespace velmora::orvisto
