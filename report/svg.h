// The SVG elements of the picture, written as text: numbers as attributes, lines, polygons,
// circles and labels.
#pragma once

#include "layout.h"

#include <string>
#include <vector>

// A number as an attribute: at most two decimals, trailing zeros dropped. Every point is
// checked before it is drawn, so nothing here is beyond a million; anything that is, or is not a
// number, is written as 0, never as "nan" or "inf".
std::string Px(double v);

// ` name="v"`.
std::string Attr(const char* name, double v);

// SVG text as it is written; a sketch only finds where things go, and writes nothing.
struct Canvas {
    std::string text;
    bool sketch = false;
    Canvas& operator+=(const std::string& more)
    {
        if (!sketch)
            text += more;
        return *this;
    }
};

void Line(Canvas& svg, Pt p, Pt q, const char* colour, double width, const std::string& extra = "");
void Polygon(Canvas& svg, const std::vector<Pt>& points, const char* fill, const char* stroke,
             double width = 1.5);
void Circle(Canvas& svg, Pt c, double r, const char* fill, const char* stroke, double width,
            const std::string& extra = "");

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
