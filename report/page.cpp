/*
 * Turns a paper name and optional orientation into the area inside the margins, matching exactly
 * and setting the page only on success.
 */
#include "page.h"

namespace {

constexpr double SideMargin = 15, TopMargin = 20;

struct Paper {
    const char* name;
    double width, height; // portrait, in millimetres
};

constexpr Paper Papers[] = {{"A4", 210, 297}, {"A3", 297, 420}, {"letter", 215.9, 279.4}};

} // namespace

bool ReadPage(const std::string& text, Page& page)
{
    const size_t comma = text.find(',');
    const std::string paper = text.substr(0, comma);
    // "A4," leaves an empty orientation, which is refused.
    const std::string turn = comma == std::string::npos ? "portrait" : text.substr(comma + 1);
    if (turn != "portrait" && turn != "landscape")
        return false;
    for (const Paper& p : Papers)
        if (paper == p.name) {
            const bool landscape = turn == "landscape";
            // Landscape swaps the sides, not the margins: A4 gives 297 - 30 = 267 by 210 - 40 =
            // 170.
            page.width = (landscape ? p.height : p.width) - 2 * SideMargin;
            page.height = (landscape ? p.width : p.height) - 2 * TopMargin;
            return true;
        }
    return false;
}
