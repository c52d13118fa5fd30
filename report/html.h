// The report as one HTML document to print and hand in: the text report's lines as headings,
// tables and paragraphs, and each picture drawn inline where the text names it. It needs
// nothing beside it: no script, no style sheet, no image, no font of its own.
#pragma once

#include "document.h"
#include "page.h"

#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// Each picture file's pages: each page's own file and its SVG document.
using PicturePages = std::map<std::string, std::vector<std::pair<std::string, std::string_view>>>;

// The HTML document in the parts it is written in: its own text, and between them the
// pictures' documents, which are referred to, not copied (a study's pictures are megabytes).
struct Html {
    std::deque<std::string> own;
    std::vector<std::string_view> parts;
};

// The document of `report`, printed on the paper of `page`. `pictures` holds the pages of each
// picture file that `report` names, whose documents must outlive the document.
Html HtmlDocument(const Document& report, const PicturePages& pictures, const Page& page);
