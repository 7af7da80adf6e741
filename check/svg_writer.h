#pragma once

#include <ostream>
#include <sstream>
#include <string>

namespace velmora::orvisto::check {

// Text as XML character data: markup characters escaped, and bytes that are no UTF-8
// character XML allows replaced by '?'.
std::string xml_text(const std::string& text);

// Writes the elements of one SVG picture; the document ends when finish() is called.
class svg_writer {
public:
    svg_writer(double width, double height);

    void rect(double x, double y, double w, double h, const std::string& fill,
              const std::string& extra = "");
    void line(double x1, double y1, double x2, double y2, const std::string& stroke,
              double width = 1);
    // `anchor`: start, middle or end. `rotate`: degrees about the text's anchor point.
    void text(double x, double y, const std::string& content, double size,
              const std::string& fill = "#222", const std::string& anchor = "start",
              const std::string& weight = "normal", double rotate = 0);
    void open_group(const std::string& attributes);
    void close_group();

    std::string finish();

private:
    std::ostringstream out;
};

}  // namespace velmora::orvisto::check
