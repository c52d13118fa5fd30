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

std::string Style(const TextArea& area)
{
    const std::string width = Number(area.width + 2 * SideMargin);
    const std::string height = Number(area.height + 2 * TopMargin);
    // The pictures never split; a picture is at most the text area's height, less its caption.
    return "@page { size: " + width + "mm " + height + "mm; margin: " + Number(TopMargin) +
           "mm " + Number(SideMargin) +
           "mm; }\n"
           "body { font-family: \"DejaVu Sans\", Verdana, Arial, sans-serif; font-size: 10pt; "
           "margin: 0; color: #000; background: #fff; }\n"
           "h1 { font-size: 14pt; margin: 0 0 0.4em; }\n"
           "h2 { font-size: 11.5pt; margin: 1.1em 0 0.4em; break-after: avoid; }\n"
           "h3 { font-size: 10.5pt; margin: 0.9em 0 0.3em; break-after: avoid; }\n"
           "p { margin: 0.15em 0; }\n"
           "p.warning { font-weight: bold; color: #a00000; border-left: 3pt solid #a00000; "
           "padding-left: 4pt; }\n"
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
double TableTextSize(size_t characters, const TextArea& area)
{
    const double fits = area.width * PointsPerMm / (MonospaceAdvance * double(characters));
    return std::max(SmallestTableSize, std::min(TableSize, fits));
}

// The SVG document as an element of the page: without its XML declaration, and with every id
// and every reference to one given `prefix`, since all pictures now share one document.
std::string InlineSvg(std::string_view svg, const std::string& prefix)
{
    const size_t start = svg.find("<svg");
    if (start != std::string_view::npos)
        svg.remove_prefix(start);
    std::string element;
    element.reserve(svg.size() + 1024);
    const std::string_view marks[] = {" id=\"", "url(#", "href=\"#"};
    size_t done = 0;
    while (done < svg.size()) {
        size_t next = std::string_view::npos, length = 0;
        for (const std::string_view mark : marks) {
            const size_t at = svg.find(mark, done);
            if (at < next) {
                next = at;
                length = mark.size();
            }
        }
        if (next == std::string_view::npos) {
            element.append(svg.substr(done));
            break;
        }
        element.append(svg.substr(done, next + length - done));
        element += prefix;
        done = next + length;
    }
    return element;
}

// The table of the heading and row lines from `line` on; returns the line after them.
size_t Table(std::string& html, const std::vector<DocumentLine>& lines, size_t line,
             const TextArea& area)
{
    size_t end = line, widest = 0;
    while (end < lines.size() && lines[end].kind == LineKind::Heading)
        widest = std::max(widest, Shown(lines[end++].text));
    const size_t body = end;
    while (end < lines.size() && lines[end].kind == LineKind::Row)
        widest = std::max(widest, Shown(lines[end++].text));
    html += "<table style=\"font-size: " + Number(TableTextSize(widest, area)) + "pt\">\n<thead>\n";
    for (size_t i = line; i < body; i++)
        html += "<tr><th>" + XmlText(lines[i].text) + "</th></tr>\n";
    html += "</thead>\n<tbody>\n";
    for (size_t i = body; i < end; i++)
        html += "<tr><td>" + XmlText(lines[i].text) + "</td></tr>\n";
    html += "</tbody>\n</table>\n";
    return end;
}

void Picture(std::string& html, const std::string& file,
             const std::map<std::string, std::string_view>& pictures, size_t number)
{
    html += "<figure>\n";
    const auto found = pictures.find(file);
    if (found != pictures.end())
        html += InlineSvg(found->second, "p" + std::to_string(number) + "-");
    else
        html += "<p class=\"warning\">This picture was not drawn.</p>\n";
    html += "<figcaption>" + XmlText(file) + "</figcaption>\n</figure>\n";
}

} // namespace

std::string HtmlDocument(const Document& report,
                         const std::map<std::string, std::string_view>& pictures,
                         const TextArea& area)
{
    const std::vector<DocumentLine>& lines = report.lines;
    std::string title;
    for (const DocumentLine& line : lines)
        if (line.kind == LineKind::Title) {
            title = line.text;
            break;
        }
    std::string html = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                       "<title>" +
                       XmlText(title) + "</title>\n<style>\n" + Style(area) +
                       "</style>\n</head>\n<body>\n";
    size_t drawn = 0;
    for (size_t i = 0; i < lines.size();) {
        const DocumentLine& line = lines[i];
        switch (line.kind) {
        case LineKind::Heading:
        case LineKind::Row:
            i = Table(html, lines, i, area);
            continue;
        case LineKind::Title:
            html += "<h1>" + XmlText(line.text) + "</h1>\n";
            break;
        case LineKind::Section:
            html += "<h2>" + XmlText(line.text) + "</h2>\n";
            break;
        case LineKind::Subsection:
            html += "<h3>" + XmlText(line.text) + "</h3>\n";
            break;
        case LineKind::Text:
            html += "<p>" + XmlText(line.text) + "</p>\n";
            break;
        case LineKind::Warning:
            html += "<p class=\"warning\">" + XmlText(line.text) + "</p>\n";
            break;
        case LineKind::Blank:
            break;
        case LineKind::Picture:
            Picture(html, line.text, pictures, ++drawn);
            break;
        }
        i++;
    }
    html += "</body>\n</html>\n";
    return html;
}
