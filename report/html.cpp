#include "html.h"

#include "texts.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr double SideMargin = 15, TopMargin = 20; // mm
constexpr double PointsPerMm = 72 / 25.4;
// A table's text: as large as this, smaller where its widest line would not fit the text area,
// never below the smallest size that still reads in print.
constexpr double TableSize = 9, SmallestTableSize = 5; // pt
// The advance of a character of a monospace face, per size: DejaVu Sans Mono's, and about
// every other's.
constexpr double MonospaceAdvance = 0.602;

std::string Number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.4g", value);
    return text;
}

std::string Style(const Page& area)
{
    const std::string width = Number(area.width + 2 * SideMargin);
    const std::string height = Number(area.height + 2 * TopMargin);
    // The pictures never split; a picture is at most the text area's height, less its caption.
    return "@page { size: " + width + "mm " + height + "mm; margin: " + Number(TopMargin) + "mm " +
           Number(SideMargin) +
           "mm; }\n"
           "body { font-family: \"DejaVu Sans\", Verdana, Arial, sans-serif; font-size: 10pt; "
           "margin: 0; color: #000; background: #fff; }\n"
           "h1 { font-size: 14pt; margin: 0 0 0.4em; }\n"
           "h2 { font-size: 11.5pt; margin: 1.1em 0 0.4em; break-after: avoid; }\n"
           "h3 { font-size: 10.5pt; margin: 0.9em 0 0.3em; break-after: avoid; }\n"
           "p { margin: 0.15em 0; }\n"
           "p.warning { font-weight: bold; color: #a00000; border-left: 3pt solid #a00000; "
           "padding-left: 4pt; }\n"
           "p.note { font-style: italic; border-left: 1.5pt solid #555; padding-left: 4pt; }\n"
           "table { border-collapse: collapse; margin: 0.3em 0 0.7em; font-family: \"DejaVu Sans "
           "Mono\", monospace; }\n"
           "thead { display: table-header-group; }\n"
           "tr { break-inside: avoid; }\n"
           "th, td { white-space: pre; text-align: left; padding: 0; }\n"
           "th { font-weight: bold; }\n"
           "thead tr:last-child th { border-bottom: 0.5pt solid #000; }\n"
           "figure { break-inside: avoid; margin: 0.6em 0 1em; }\n"
           "figure svg { display: block; max-width: 100%; max-height: " +
           Number(area.height - 10) +
           "mm; width: auto; height: auto; }\n"
           "figcaption { font-size: 9pt; margin-top: 0.2em; }\n";
}

// The size of a table's text that fits its widest line of `characters` into the text area.
double TableTextSize(size_t characters, const Page& area)
{
    const double fits = area.width * PointsPerMm / (MonospaceAdvance * double(characters));
    return std::max(SmallestTableSize, std::min(TableSize, fits));
}

// The document as it is made: its own text grows in `text` until a part of a picture comes.
struct Parts {
    Html& html;
    std::string text;

    void Own()
    {
        if (text.empty())
            return;
        html.own.push_back(std::move(text));
        html.parts.emplace_back(html.own.back());
        text.clear();
    }
    void Refer(std::string_view part)
    {
        Own();
        html.parts.push_back(part);
    }
};

// `svg`, with every id and every reference to one given `prefix`. Each mark's next place is
// looked for once, after the last.
void Renamed(Parts& out, std::string_view svg, const std::string& prefix)
{
    constexpr std::string_view marks[] = {" id=\"", "url(#", "href=\"#"};
    constexpr size_t Marks = sizeof marks / sizeof marks[0];
    size_t at[Marks];
    for (size_t k = 0; k < Marks; k++)
        at[k] = svg.find(marks[k]);
    size_t done = 0;
    for (;;) {
        const size_t k = static_cast<size_t>(std::min_element(at, at + Marks) - at);
        if (at[k] == std::string_view::npos)
            break;
        const size_t end = at[k] + marks[k].size();
        out.Refer(svg.substr(done, end - done));
        out.text += prefix;
        done = end;
        at[k] = svg.find(marks[k], end);
    }
    out.Refer(svg.substr(done));
}

// The SVG document as an element of the page: without its XML declaration and the namespace,
// which HTML gives every svg element, and with its ids given `prefix`, since all pictures now
// share one document.
void InlineSvg(Parts& out, std::string_view svg, const std::string& prefix)
{
    const size_t start = svg.find("<svg");
    if (start != std::string_view::npos)
        svg.remove_prefix(start);
    constexpr std::string_view Namespace = " xmlns=\"http://www.w3.org/2000/svg\"";
    const size_t space = svg.substr(0, svg.find('>')).find(Namespace);
    if (space == std::string_view::npos) {
        Renamed(out, svg, prefix);
        return;
    }
    Renamed(out, svg.substr(0, space), prefix);
    Renamed(out, svg.substr(space + Namespace.size()), prefix);
}

// `text`, escaped, appended to `html`. A table's rows are mostly digits and spaces, which go
// as they are.
void AppendText(std::string& html, const std::string& text)
{
    const bool plain = std::all_of(text.begin(), text.end(), [](char c) {
        return c >= ' ' && c < 0x7f && c != '&' && c != '<' && c != '>' && c != '"';
    });
    html += plain ? text : XmlText(text);
}

// `text` in the element that `open` begins and `close` ends, appended to `html`.
void Element(std::string& html, const char* open, const std::string& text, const char* close)
{
    html += open;
    AppendText(html, text);
    html += close;
}

// The paragraph that `open` begins, of the line at `line` and the lines that continue its
// sentence, joined as one; returns the line after them.
size_t Paragraph(std::string& html, const std::vector<DocumentLine>& lines, size_t line,
                 const char* open)
{
    html += open;
    AppendText(html, lines[line].text);
    for (line++; line < lines.size() && lines[line].kind == LineKind::Continued; line++) {
        const std::string& text = lines[line].text;
        html += ' ';
        AppendText(html, text.substr(std::min(text.find_first_not_of(' '), text.size())));
    }
    html += "</p>\n";
    return line;
}

// The table of the heading and row lines from `line` on; returns the line after them. Each line
// stays whole in one cell of a monospace face: the writers align their own columns, numbers to
// the right and names to the left, under headings of several words ("at node (along)"), so
// that cells cut at the heading's gaps would misplace values, while the line as it is keeps
// every column of every section, those still to come among them, where the text has it.
size_t Table(std::string& html, const std::vector<DocumentLine>& lines, size_t line,
             const Page& area)
{
    size_t end = line, widest = 0;
    while (end < lines.size() && lines[end].kind == LineKind::Heading)
        widest = std::max(widest, Shown(lines[end++].text));
    const size_t body = end;
    while (end < lines.size() && lines[end].kind == LineKind::Row)
        widest = std::max(widest, Shown(lines[end++].text));
    html += "<table style=\"font-size: " + Number(TableTextSize(widest, area)) + "pt\">\n<thead>\n";
    for (size_t i = line; i < body; i++)
        Element(html, "<tr><th>", lines[i].text, "</th></tr>\n");
    html += "</thead>\n<tbody>\n";
    for (size_t i = body; i < end; i++)
        Element(html, "<tr><td>", lines[i].text, "</td></tr>\n");
    html += "</tbody>\n</table>\n";
    return end;
}

void Picture(Parts& out, const std::string& file, const PicturePages& pictures, size_t& number)
{
    const auto found = pictures.find(file);
    if (found == pictures.end()) {
        out.text += "<figure>\n<p class=\"warning\">This picture was not drawn.</p>\n";
        Element(out.text, "<figcaption>", file, "</figcaption>\n</figure>\n");
        return;
    }
    for (const auto& [page, svg] : found->second) {
        out.text += "<figure>\n";
        InlineSvg(out, svg, "p" + std::to_string(++number) + "-");
        Element(out.text, "<figcaption>", page, "</figcaption>\n</figure>\n");
    }
}

} // namespace

Html HtmlDocument(const Document& report, const PicturePages& pictures, const Page& area)
{
    const std::vector<DocumentLine>& lines = report.lines;
    std::string title;
    for (const DocumentLine& line : lines)
        if (line.kind == LineKind::Title) {
            title = line.text;
            break;
        }
    Html document;
    Parts out{document, {}};
    std::string& html = out.text;
    // Grown a line at a time, the text would be copied and its fresh pages faulted in again and
    // again: each line's markup is less than 32 bytes.
    size_t size = 4096;
    for (const DocumentLine& line : lines)
        size += line.text.size() + 32;
    html.reserve(size);
    html += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
            "<title>" +
            XmlText(title) + "</title>\n<style>\n" + Style(area) + "</style>\n</head>\n<body>\n";
    size_t drawn = 0;
    for (size_t i = 0; i < lines.size();) {
        const DocumentLine& line = lines[i];
        switch (line.kind) {
        case LineKind::Heading:
        case LineKind::Row:
            i = Table(html, lines, i, area);
            continue;
        case LineKind::Title:
            Element(html, "<h1>", line.text, "</h1>\n");
            break;
        case LineKind::Section:
            Element(html, "<h2>", line.text, "</h2>\n");
            break;
        case LineKind::Subsection:
            Element(html, "<h3>", line.text, "</h3>\n");
            break;
        case LineKind::Text:
        case LineKind::Continued:
            i = Paragraph(html, lines, i, "<p>");
            continue;
        case LineKind::Warning:
            i = Paragraph(html, lines, i, "<p class=\"warning\">");
            continue;
        case LineKind::Note:
            i = Paragraph(html, lines, i, "<p class=\"note\">");
            continue;
        case LineKind::Blank:
            break;
        case LineKind::Picture:
            Picture(out, line.text, pictures, drawn);
            break;
        }
        i++;
    }
    html += "</body>\n</html>\n";
    out.Own();
    return document;
}
