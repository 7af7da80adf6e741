/*
 * Builds an SVG document as text in one string stream. The constructor writes the XML prolog, the
 * opening svg tag and a white background, the drawing calls append their elements, and finish()
 * closes the root and returns everything. Call order is stacking order, since SVG paints later
 * elements over earlier ones. Only the content of text() goes through xml_text(); colours, anchors
 * and extra attributes are written as given, so callers pass them ready for markup.
 */
#include "check/svg_writer.h"

#include <iomanip>
#include <locale>

#include "check/text_bytes.h"

namespace velmora::orvisto::check {

std::string xml_text(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = character_length(text, i);
        // A refused byte costs one '?' and one step, so reading resumes at the very next byte:
        // "a\xFFb" becomes "a?b".
        if (length == 0) {
            out += '?';
            ++i;
            continue;
        }
        // Looking at the first byte is enough: a multi-byte character starts at 0x80 or above,
        // matches no case and is copied whole by the default.
        switch (text[i]) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&apos;";
            break;
        default:
            out.append(text, i, length);
        }
        i += length;
    }
    return out;
}

svg_writer::svg_writer(double width, double height)
{
    // SVG numbers need a '.' and no digit grouping, whatever the program's global locale is.
    out.imbue(std::locale::classic());
    out << std::fixed << std::setprecision(1);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width << "\" height=\"" << height
        << "\" viewBox=\"0 0 " << width << " " << height
        << "\" font-family=\"DejaVu Sans, Verdana, sans-serif\">\n";
    rect(0, 0, width, height, "#ffffff");
}

void svg_writer::rect(double x, double y, double w, double h, const std::string& fill,
                      const std::string& extra)
{
    out << "<rect x=\"" << x << "\" y=\"" << y << "\" width=\"" << w << "\" height=\"" << h
        << "\" fill=\"" << fill << "\"" << (extra.empty() ? "" : " " + extra) << "/>\n";
}

void svg_writer::line(double x1, double y1, double x2, double y2, const std::string& stroke,
                      double width)
{
    out << "<line x1=\"" << x1 << "\" y1=\"" << y1 << "\" x2=\"" << x2 << "\" y2=\"" << y2
        << "\" stroke=\"" << stroke << "\" stroke-width=\"" << width << "\"/>\n";
}

void svg_writer::text(double x, double y, const std::string& content, double size,
                      const std::string& fill, const std::string& anchor, const std::string& weight,
                      double rotate)
{
    out << "<text x=\"" << x << "\" y=\"" << y << "\" font-size=\"" << size << "\" fill=\"" << fill
        << "\"";
    if (anchor != "start")
        out << " text-anchor=\"" << anchor << "\"";
    if (weight != "normal")
        out << " font-weight=\"" << weight << "\"";
    // SVG turns about the origin unless a centre is given, so x and y are repeated here.
    if (rotate != 0)
        out << " transform=\"rotate(" << rotate << " " << x << " " << y << ")\"";
    out << ">" << xml_text(content) << "</text>\n";
}

void svg_writer::open_group(const std::string& attributes)
{
    out << "<g " << attributes << ">\n";
}

void svg_writer::close_group()
{
    out << "</g>\n";
}

std::string svg_writer::finish()
{
    // Each call appends a closing tag, so call it once, after every group is closed.
    out << "</svg>\n";
    return out.str();
}

}  // namespace velmora::orvisto::check
