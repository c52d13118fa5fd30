/*
 * Text for the picture's SVG elements is built here and appended to the text of a Canvas. A
 * drawing function returns at once for a sketch; otherwise it opens an Element over the end of the
 * canvas text, streams tags, names and numbers into it, and the Element's destructor trims what
 * was not used. Numbers pass through Element::Number and HundredthsText, so coordinates and sizes
 * share one format. The room asked for when an Element is opened must cover all that is then
 * written to it, and nothing else may change the text until it is gone.
 */
#include "svg.h"

#include "texts.h"

#include <cmath>
#include <cstring>

std::string SvgOpening(const std::string& width, const std::string& height,
                       const std::string& viewBox, const std::string& title)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" +
           width + "\" height=\"" + height + "\" viewBox=\"" + viewBox +
           "\" font-family=\"DejaVu Sans, Verdana, Arial, Helvetica, sans-serif\">\n<title>" +
           XmlText(title) + "</title>\n<rect width=\"100%\" height=\"100%\" fill=\"#fff\"/>\n";
}

// Ten user units make a millimetre, so a width of 1800 is written as "180mm" while the viewBox
// keeps 1800. `body` goes in unescaped and must already be SVG; only the title is escaped, in
// SvgOpening.
std::string SvgDocument(double width, double height, const std::string& title,
                        const std::string& body)
{
    return SvgOpening(Px(width / 10) + "mm", Px(height / 10) + "mm",
                      "0 0 " + Px(width) + " " + Px(height), title) +
           body + "</svg>\n";
}

namespace {

// An element written straight into the end of a document's text: room is made for the most it
// can take, each piece is copied into place, and the text is cut back to what was written.
// Building it from strings would copy every piece again for each one after it.
class Element {
public:
    Element(std::string& text, size_t most) : text_(text), start_(text.size())
    {
        // MakeRoom comes before resize so that its larger reserve, when it applies, spares a
        // reallocation. Either call may move the characters, so at_ is taken only after both.
        MakeRoom(text, most);
        text.resize(start_ + most);
        at_ = &text[start_];
    }
    // Shrinking to the write position drops the unused tail. The text is longer than its content
    // until this runs, so it must not be read or appended to while the Element lives.
    ~Element() { text_.resize(static_cast<size_t>(at_ - text_.data())); }
    // A copy would hold its own write position, and its destructor would cut the text a second
    // time at that place.
    Element(const Element&) = delete;
    Element& operator=(const Element&) = delete;

    template <size_t N> Element& operator<<(const char (&literal)[N])
    {
        // N counts the literal's closing zero, which must not get into the document.
        return Put(literal, N - 1);
    }
    Element& operator<<(const std::string& more) { return Put(more.data(), more.size()); }
    Element& operator<<(char c)
    {
        *at_++ = c;
        return *this;
    }
    // A colour, or any other text known to be short.
    Element& Words(const char* words) { return Put(words, std::strlen(words)); }
    // Px's text.
    Element& Number(double v)
    {
        // The comparison is negated so that NaN, for which every comparison is false, also ends up
        // as 0. The limit keeps v * 100 well within the range of llround.
        if (!(std::fabs(v) < 1e9))
            return *this << '0';
        const long long hundredths = std::llround(v * 100);
        char digits[HundredthsRoom];
        char* const end = digits + sizeof digits;
        char* p = HundredthsText(
            end, static_cast<unsigned long long>(hundredths < 0 ? -hundredths : hundredths));
        // The sign is taken from the rounded count, not from v: -0.004 rounds to 0 hundredths and
        // is written "0", never "-0". The minus goes in last because the digits were filled in
        // from the right.
        if (hundredths < 0)
            *--p = '-';
        return Put(p, static_cast<size_t>(end - p));
    }
    // Attr's text.
    template <size_t N> Element& Attribute(const char (&name)[N], double v)
    {
        return (*this << ' ' << name << "=\"").Number(v) << '"';
    }

private:
    // There is no check against the end of the room: the `most` given to the constructor has to
    // cover the sum of all pieces put.
    Element& Put(const char* p, size_t n)
    {
        std::memcpy(at_, p, n);
        at_ += n;
        return *this;
    }
    std::string& text_;
    size_t start_;
    char* at_;
};

// The most an element takes beside its texts and colours: its tag, names and a dozen numbers.
constexpr size_t ElementRoom = 512;

} // namespace

// Digits are written from the right, so the start is known only at the end. 1250 has the fraction
// 50: its zero is skipped, then '5', '.', '2' and '1' give "12.5". 1205 keeps both decimals, as
// "12.05", and 1200 writes no point at all. The largest count takes 20 digits and a point, which
// leaves room in HundredthsRoom for a caller's minus sign.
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
    // A do loop, so that a whole part of zero still gets its digit: 5 hundredths give "0.05", not
    // ".05".
    do {
        *--p = static_cast<char>('0' + hundredths % 10);
        hundredths /= 10;
    } while (hundredths != 0);
    return p;
}

std::string Px(double v)
{
    std::string s;
    // The Element is a temporary that dies at the end of this statement, so s is already cut to
    // length when it is returned. Naming it would postpone the cut until after the return value is
    // formed.
    Element(s, HundredthsRoom + 1).Number(v);
    return s;
}

std::string Attr(const char* name, double v)
{
    std::string s = std::string(" ") + name + "=\"";
    Element(s, HundredthsRoom + 2).Number(v) << '"';
    return s;
}

void Line(Canvas& svg, Pt p, Pt q, const char* colour, double width, const std::string& extra)
{
    if (svg.sketch)
        return;
    Element e(svg.text, ElementRoom + extra.size() + std::strlen(colour));
    e << "<line";
    e.Attribute("x1", p.x).Attribute("y1", p.y).Attribute("x2", q.x).Attribute("y2", q.y);
    e << " stroke=\"";
    e.Words(colour) << '"';
    e.Attribute("stroke-width", width) << extra << "/>\n";
}

void GroupLine(Canvas& svg, const std::string& attributes, Pt p, Pt q)
{
    if (svg.sketch)
        return;
    Element e(svg.text, ElementRoom + attributes.size());
    e << "<line" << attributes;
    e.Attribute("x1", p.x).Attribute("y1", p.y).Attribute("x2", q.x).Attribute("y2", q.y);
    e << "/>\n";
}

void Polygon(Canvas& svg, const std::vector<Pt>& points, const char* fill, const char* stroke,
             double width)
{
    if (svg.sketch)
        return;
    // ElementRoom covers a fixed number of numbers only, so the points are counted apart: two
    // numbers, a comma and a space for each.
    Element e(svg.text, ElementRoom + points.size() * (2 * HundredthsRoom + 2) + std::strlen(fill) +
                            std::strlen(stroke));
    e << "<polygon points=\"";
    for (size_t i = 0; i < points.size(); i++) {
        if (i > 0)
            e << ' ';
        e.Number(points[i].x) << ',';
        e.Number(points[i].y);
    }
    e << "\" fill=\"";
    e.Words(fill) << "\" stroke=\"";
    e.Words(stroke) << '"';
    e.Attribute("stroke-width", width) << "/>\n";
}

void Rect(Canvas& svg, Pt corner, Pt size, const std::string& fill)
{
    if (svg.sketch)
        return;
    Element e(svg.text, ElementRoom + fill.size());
    e << "<rect";
    e.Attribute("x", corner.x).Attribute("y", corner.y);
    e.Attribute("width", size.x).Attribute("height", size.y);
    e << " fill=\"" << fill << "\"/>\n";
}

void Circle(Canvas& svg, Pt c, double r, const char* fill, const char* stroke, double width,
            const std::string& extra)
{
    if (svg.sketch)
        return;
    Element e(svg.text, ElementRoom + extra.size() + std::strlen(fill) + std::strlen(stroke));
    e << "<circle";
    e.Attribute("cx", c.x).Attribute("cy", c.y).Attribute("r", r);
    e << " fill=\"";
    e.Words(fill) << "\" stroke=\"";
    e.Words(stroke) << '"';
    e.Attribute("stroke-width", width) << extra << "/>\n";
}

void Words(Canvas& svg, Pt at, const std::string& text, double size, const char* colour, bool bold)
{
    if (svg.sketch)
        return;
    // Escaped before the room is reckoned, since escaping can lengthen the text: "&" becomes
    // several characters.
    const std::string escaped = XmlText(text);
    Element e(svg.text, ElementRoom + escaped.size() + std::strlen(colour));
    e << "<text";
    e.Attribute("x", at.x).Attribute("y", at.y).Attribute("font-size", size);
    e << " fill=\"";
    e.Words(colour) << '"';
    if (bold)
        e << " font-weight=\"bold\"";
    e << '>' << escaped << "</text>\n";
}

void Label(Canvas& svg, const Box& box, const Text& t)
{
    if (svg.sketch)
        return;
    const double angle = std::atan2(box.u.y, box.u.x) * 180 / Pi;
    const std::string text = XmlText(t.text);
    // The text and the colour are counted twice. An unframed label writes its text twice, and a
    // framed one its colour twice, so this covers either branch.
    Element e(svg.text,
              ElementRoom + 2 * text.size() + t.attributes.size() + 2 * std::strlen(t.colour));
    e << "<g";
    e.Attribute("font-size", t.size) << " text-anchor=\"middle\"";
    if (t.bold)
        e << " font-weight=\"bold\"";
    e << " transform=\"translate(";
    e.Number(box.c.x) << ' ';
    e.Number(box.c.y) << ')';
    // A turn this small would be written as 0 or 0.01 degrees, so the rotation is left out.
    if (std::fabs(angle) > 0.01) {
        e << " rotate(";
        e.Number(angle) << ')';
    }
    e << "\">";
    // The group's origin is the label's centre, but SVG places text by its baseline. Moving the
    // baseline down by 0.36 of the size centres the letters roughly: at size 20 it lies 7.2 below
    // the centre.
    const double y = 0.36 * t.size;
    if (t.framed) {
        e << "<rect";
        e.Attribute("x", -box.hw).Attribute("y", -box.hh);
        e.Attribute("width", 2 * box.hw).Attribute("height", 2 * box.hh);
        e << " fill=\"#fff\" stroke=\"";
        e.Words(t.colour) << "\" stroke-width=\"1\"/>";
    } else {
        e << "<text";
        e.Attribute("y", y) << " fill=\"#fff\" stroke=\"#fff\" stroke-width=\"";
        e.Number(0.25 * t.size) << "\" stroke-linejoin=\"round\">" << text << "</text>";
    }
    e << "<text";
    // t.attributes goes on this copy alone, so a search of the document by class or data-
    // attribute finds the label once and not its halo as well.
    e.Attribute("y", y) << t.attributes << " fill=\"";
    e.Words(t.colour) << "\">" << text << "</text></g>\n";
}
