// The SVG elements of the picture, written as text: numbers as attributes, lines, polygons,
// circles and labels.
#pragma once

#include "layout.h"

#include <string>
#include <vector>

// The colours of tension and compression, the same in every picture the report draws.
const char* const TensionColour = "#1f5bd6";
const char* const CompressionColour = "#d62d20";

// The start of a standalone SVG document, up to its white page: `width` and `height` as they
// are written (with their unit), `viewBox` the user units' extent, `title` the document's title.
std::string SvgOpening(const std::string& width, const std::string& height,
                       const std::string& viewBox, const std::string& title);

// A whole document of `body`, printed at ten user units to the millimetre: `width` by `height`
// user units, with its white page and `title`.
std::string SvgDocument(double width, double height, const std::string& title,
                        const std::string& body);

// A number as an attribute: at most two decimals, trailing zeros dropped. Anything of a billion
// or more in size, or not a number, is written as 0, never as "nan" or "inf".
std::string Px(double v);

// ` name="v"`.
std::string Attr(const char* name, double v);

// Makes room for `more` characters in a document's text. Once the text is past a few pages it
// is given room for a whole picture at once: room never written to is never touched, whereas
// a text grown by doubling touches about twice what it ends up holding, each page a fault.
inline void MakeRoom(std::string& text, size_t more)
{
    constexpr size_t Large = size_t{16} << 10, Picture = size_t{4} << 20;
    if (text.size() + more > text.capacity() && text.capacity() >= Large &&
        text.size() + more <= Picture)
        text.reserve(Picture);
}

// A count of hundredths written as a decimal, trailing zeros and point dropped, into the room
// that ends at `end`, which must be HundredthsRoom characters long at least; returns its start.
constexpr int HundredthsRoom = 24;
char* HundredthsText(char* end, unsigned long long hundredths);

// SVG text as it is written; a sketch only finds where things go, and writes nothing.
struct Canvas {
    std::string text;
    bool sketch = false;
    Canvas& operator+=(const std::string& more)
    {
        if (!sketch) {
            MakeRoom(text, more.size());
            text += more;
        }
        return *this;
    }
};

void Line(Canvas& svg, Pt p, Pt q, const char* colour, double width, const std::string& extra = "");
// A line in the stroke of the group it is in: `attributes`, then its ends.
void GroupLine(Canvas& svg, const std::string& attributes, Pt p, Pt q);
void Polygon(Canvas& svg, const std::vector<Pt>& points, const char* fill, const char* stroke,
             double width = 1.5);
void Circle(Canvas& svg, Pt c, double r, const char* fill, const char* stroke, double width,
            const std::string& extra = "");
// A filled rectangle from its top left `corner`, `size` wide and high.
void Rect(Canvas& svg, Pt corner, Pt size, const std::string& fill);

// Text starting at `at`, on its baseline.
void Words(Canvas& svg, Pt at, const std::string& text, double size, const char* colour,
           bool bold = false);

// A label as it is drawn: centred, along its box, on a white halo so that it reads over lines
// (a second copy drawn first: SVG 1.1 has no paint order), or in a white frame.
struct Text {
    std::string text;
    double size;
    const char* colour;
    bool bold = false;
    bool framed = false;
    std::string attributes = ""; // class and data- attributes of the text
};

void Label(Canvas& svg, const Box& box, const Text& t);
