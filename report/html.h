// The report as one HTML document to print and hand in: the text report's lines as headings,
// tables and paragraphs, and each picture drawn inline where the text names it. It needs
// nothing beside it: no script, no style sheet, no image, no font of its own.
#pragma once

#include "document.h"

#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// The paper's text area in millimetres; the margins are 15 mm at either side and 20 mm at the
// top and the bottom.
struct TextArea {
    double width = 180, height = 257;
};

// The HTML document in the parts it is written in: its own text, and between them the
// pictures' documents, which are referred to, not copied (a study's pictures are megabytes).
struct Html {
    std::deque<std::string> own;
    std::vector<std::string_view> parts;
};

// The document of `report`, printed on paper of `area` plus its margins. `pictures` holds the
// SVG document of each picture file that `report` names, and must outlive the document.
Html HtmlDocument(const Document& report, const std::map<std::string, std::string_view>& pictures,
                  const TextArea& area);
