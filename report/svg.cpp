/*
 * Turns points, boxes and numbers into SVG elements appended to a Canvas. The element functions
 * return at once when the canvas is a sketch, and otherwise write their coordinates and sizes
 * through Attr or Px, which gives them one format. Words and Label escape their text with XmlText;
 * colours and extra attributes go in as given, so callers must pass them ready for use.
 */
#include "svg.h"

#include "texts.h"

#include <cmath>

namespace {

constexpr double Pi = 3.14159265358979323846;

} // namespace

std::string Px(double v)
{
    // The negated test also catches NaN, for which the comparison is false. The bound keeps v *
    // 100 within the range of long long for llround.
    if (!(std::fabs(v) < 1e9))
        return "0";
    // Works in whole hundredths: -0.05 becomes -5, then "-0" and the digits "05"; -0.001 rounds to
    // 0 and loses its minus sign.
    const long long hundredths = std::llround(v * 100);
    const unsigned long long magnitude =
        static_cast<unsigned long long>(hundredths < 0 ? -hundredths : hundredths);
    std::string s = (hundredths < 0 ? "-" : "") + std::to_string(magnitude / 100);
    const unsigned long long fraction = magnitude % 100;
    if (fraction != 0) {
        s += '.';
        s += static_cast<char>('0' + fraction / 10);
        if (fraction % 10 != 0)
            s += static_cast<char>('0' + fraction % 10);
    }
    return s;
}

std::string Attr(const char* name, double v)
{
    return std::string(" ") + name + "=\"" + Px(v) + "\"";
}

void Line(Canvas& svg, Pt p, Pt q, const char* colour, double width, const std::string& extra)
{
    if (svg.sketch)
        return;
    svg += "<line" + Attr("x1", p.x) + Attr("y1", p.y) + Attr("x2", q.x) + Attr("y2", q.y) +
           " stroke=\"" + colour + "\"" + Attr("stroke-width", width) + extra + "/>\n";
}

void Polygon(Canvas& svg, const std::vector<Pt>& points, const char* fill, const char* stroke,
             double width)
{
    if (svg.sketch)
        return;
    svg += "<polygon points=\"";
    for (const Pt p : points)
        svg += Px(p.x) + "," + Px(p.y) + " ";
    // Removes the space after the last point. `points` must not be empty, or the opening quote
    // would go instead.
    svg.text.pop_back();
    svg += std::string("\" fill=\"") + fill + "\" stroke=\"" + stroke + "\"" +
           Attr("stroke-width", width) + "/>\n";
}

void Circle(Canvas& svg, Pt c, double r, const char* fill, const char* stroke, double width,
            const std::string& extra)
{
    if (svg.sketch)
        return;
    svg += "<circle" + Attr("cx", c.x) + Attr("cy", c.y) + Attr("r", r) + " fill=\"" + fill +
           "\" stroke=\"" + stroke + "\"" + Attr("stroke-width", width) + extra + "/>\n";
}

void Words(Canvas& svg, Pt at, const std::string& text, double size, const char* colour, bool bold)
{
    if (svg.sketch)
        return;
    svg += "<text" + Attr("x", at.x) + Attr("y", at.y) + Attr("font-size", size) + " fill=\"" +
           colour + "\"" + (bold ? " font-weight=\"bold\"" : "") + ">" + XmlText(text) +
           "</text>\n";
}

void Label(Canvas& svg, const Box& box, const Text& t)
{
    if (svg.sketch)
        return;
    const double angle = std::atan2(box.u.y, box.u.x) * 180 / Pi;
    const std::string text = XmlText(t.text);
    svg += "<g" + Attr("font-size", t.size) + " text-anchor=\"middle\"" +
           (t.bold ? " font-weight=\"bold\"" : "") + " transform=\"translate(" + Px(box.c.x) + " " +
           Px(box.c.y) + ")" + (std::fabs(angle) > 0.01 ? " rotate(" + Px(angle) + ")" : "") +
           "\">";
    // Moves the baseline down from the box's centre, by 3.6 for size 10, so that the text sits
    // about the middle in height.
    const std::string y = Attr("y", 0.36 * t.size);
    if (t.framed)
        svg += "<rect" + Attr("x", -box.hw) + Attr("y", -box.hh) + Attr("width", 2 * box.hw) +
               Attr("height", 2 * box.hh) + " fill=\"#fff\" stroke=\"" + t.colour +
               "\" stroke-width=\"1\"/>";
    else
        svg += "<text" + y + " fill=\"#fff\" stroke=\"#fff\" stroke-width=\"" + Px(0.25 * t.size) +
               "\" stroke-linejoin=\"round\">" + text + "</text>";
    svg += "<text" + y + t.attributes + " fill=\"" + t.colour + "\">" + text + "</text></g>\n";
}
