/*
 * Joins the document's lines into one string for the text report.
 */
#include "document.h"

std::string DocumentText(const Document& document)
{
    // Counting the pictures' lines too can only reserve too much.
    size_t size = 0;
    for (const DocumentLine& line : document.lines)
        size += line.text.size() + 1;
    std::string text;
    text.reserve(size);
    for (const DocumentLine& line : document.lines)
        if (line.kind != LineKind::Picture) {
            text += line.text;
            text += '\n';
        }
    return text;
}
