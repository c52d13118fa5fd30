// The paper the pictures are printed on: each fits its text area, the paper less 15 mm at
// either side and 20 mm at the top and the bottom, at its width and height in millimetres.
#pragma once

#include <string>

struct Page {
    double width = 180, height = 257; // the text area, in millimetres
};

// --page A4|A3|letter[,portrait|landscape]; false for anything else.
bool ReadPage(const std::string& text, Page& page);
