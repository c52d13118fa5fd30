#include "svg.h"

#include "texts.h"

#include <cmath>

std::string SvgOpening(const std::string& width, const std::string& height,
                       const std::string& viewBox, const std::string& title)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" +
           width + "\" height=\"" + height + "\" viewBox=\"" + viewBox +
           "\" font-family=\"DejaVu Sans, Verdana, Arial, Helvetica, sans-serif\">\n<title>" +
           XmlText(title) + "</title>\n<rect width=\"100%\" height=\"100%\" fill=\"#fff\"/>\n";
}

std::string SvgDocument(double width, double height, const std::string& title,
                        const std::string& body)
{
    return SvgOpening(Px(width / 10) + "mm", Px(height / 10) + "mm",
                      "0 0 " + Px(width) + " " + Px(height), title) +
           body + "</svg>\n";
}

namespace {

// More than an element but a label takes, to make room for at its start.
constexpr size_t ElementRoom = 512;

// Px's text, appended to `s`.
void AppendPx(std::string& s, double v)
{
    if (!(std::fabs(v) < 1e9)) {
        s += '0';
        return;
    }
    const long long hundredths = std::llround(v * 100);
    char digits[HundredthsRoom];
    char* const end = digits + sizeof digits;
    char* p = HundredthsText(
        end, static_cast<unsigned long long>(hundredths < 0 ? -hundredths : hundredths));
    if (hundredths < 0)
        *--p = '-';
    s.append(p, static_cast<size_t>(end - p));
}

// Attr's text, appended to `s`.
void AppendAttr(std::string& s, const char* name, double v)
{
    s += ' ';
    s += name;
    s += "=\"";
    AppendPx(s, v);
    s += '"';
}

} // namespace

char* HundredthsText(char* end, unsigned long long hundredths)
{
    char* p = end;
    const unsigned long long fraction = hundredths % 100;
    if (fraction != 0) {
        if (fraction % 10 != 0)
            *--p = static_cast<char>('0' + fraction % 10);
        *--p = static_cast<char>('0' + fraction / 10);
        *--p = '.';
    }
    hundredths /= 100;
    do {
        *--p = static_cast<char>('0' + hundredths % 10);
        hundredths /= 10;
    } while (hundredths != 0);
    return p;
}

std::string Px(double v)
{
    std::string s;
    AppendPx(s, v);
    return s;
}

std::string Attr(const char* name, double v)
{
    std::string s;
    AppendAttr(s, name, v);
    return s;
}

// Each element is appended piece by piece to the document: building it whole first would copy
// every piece again for each one after it.
void Line(Canvas& svg, Pt p, Pt q, const char* colour, double width, const std::string& extra)
{
    if (svg.sketch)
        return;
    std::string& s = svg.text;
    MakeRoom(s, ElementRoom);
    s += "<line";
    AppendAttr(s, "x1", p.x);
    AppendAttr(s, "y1", p.y);
    AppendAttr(s, "x2", q.x);
    AppendAttr(s, "y2", q.y);
    s += " stroke=\"";
    s += colour;
    s += '"';
    AppendAttr(s, "stroke-width", width);
    s += extra;
    s += "/>\n";
}

void Polygon(Canvas& svg, const std::vector<Pt>& points, const char* fill, const char* stroke,
             double width)
{
    if (svg.sketch)
        return;
    std::string& s = svg.text;
    MakeRoom(s, ElementRoom);
    s += "<polygon points=\"";
    for (const Pt p : points) {
        AppendPx(s, p.x);
        s += ',';
        AppendPx(s, p.y);
        s += ' ';
    }
    s.pop_back();
    s += "\" fill=\"";
    s += fill;
    s += "\" stroke=\"";
    s += stroke;
    s += '"';
    AppendAttr(s, "stroke-width", width);
    s += "/>\n";
}

void Rect(Canvas& svg, Pt corner, Pt size, const std::string& fill)
{
    if (svg.sketch)
        return;
    std::string& s = svg.text;
    MakeRoom(s, ElementRoom);
    s += "<rect";
    AppendAttr(s, "x", corner.x);
    AppendAttr(s, "y", corner.y);
    AppendAttr(s, "width", size.x);
    AppendAttr(s, "height", size.y);
    s += " fill=\"" + fill + "\"/>\n";
}

void Circle(Canvas& svg, Pt c, double r, const char* fill, const char* stroke, double width,
            const std::string& extra)
{
    if (svg.sketch)
        return;
    std::string& s = svg.text;
    MakeRoom(s, ElementRoom);
    s += "<circle";
    AppendAttr(s, "cx", c.x);
    AppendAttr(s, "cy", c.y);
    AppendAttr(s, "r", r);
    s += " fill=\"";
    s += fill;
    s += "\" stroke=\"";
    s += stroke;
    s += '"';
    AppendAttr(s, "stroke-width", width);
    s += extra;
    s += "/>\n";
}

void Words(Canvas& svg, Pt at, const std::string& text, double size, const char* colour, bool bold)
{
    if (svg.sketch)
        return;
    std::string& s = svg.text;
    MakeRoom(s, ElementRoom);
    s += "<text";
    AppendAttr(s, "x", at.x);
    AppendAttr(s, "y", at.y);
    AppendAttr(s, "font-size", size);
    s += " fill=\"";
    s += colour;
    s += '"';
    if (bold)
        s += " font-weight=\"bold\"";
    s += '>';
    s += XmlText(text);
    s += "</text>\n";
}

void Label(Canvas& svg, const Box& box, const Text& t)
{
    if (svg.sketch)
        return;
    const double angle = std::atan2(box.u.y, box.u.x) * 180 / Pi;
    const std::string text = XmlText(t.text);
    std::string& s = svg.text;
    MakeRoom(s, ElementRoom);
    s += "<g";
    AppendAttr(s, "font-size", t.size);
    s += " text-anchor=\"middle\"";
    if (t.bold)
        s += " font-weight=\"bold\"";
    s += " transform=\"translate(";
    AppendPx(s, box.c.x);
    s += ' ';
    AppendPx(s, box.c.y);
    s += ')';
    if (std::fabs(angle) > 0.01) {
        s += " rotate(";
        AppendPx(s, angle);
        s += ')';
    }
    s += "\">";
    const double y = 0.36 * t.size;
    if (t.framed) {
        s += "<rect";
        AppendAttr(s, "x", -box.hw);
        AppendAttr(s, "y", -box.hh);
        AppendAttr(s, "width", 2 * box.hw);
        AppendAttr(s, "height", 2 * box.hh);
        s += " fill=\"#fff\" stroke=\"";
        s += t.colour;
        s += "\" stroke-width=\"1\"/>";
    } else {
        s += "<text";
        AppendAttr(s, "y", y);
        s += " fill=\"#fff\" stroke=\"#fff\" stroke-width=\"";
        AppendPx(s, 0.25 * t.size);
        s += "\" stroke-linejoin=\"round\">";
        s += text;
        s += "</text>";
    }
    s += "<text";
    AppendAttr(s, "y", y);
    s += t.attributes;
    s += " fill=\"";
    s += t.colour;
    s += "\">";
    s += text;
    s += "</text></g>\n";
}
