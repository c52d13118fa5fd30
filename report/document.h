// The report as a person reads it: lines, each of a kind. The text report writes them as they
// are, one to a line; the HTML document makes of the same lines its headings, tables,
// paragraphs and pictures, so that both always say the same.
#pragma once

#include <string>
#include <vector>

enum class LineKind {
    Title,      // the report's first line, naming it
    Section,    // a section's title
    Subsection, // a part of a section
    Heading,    // a table's heading row; the rows that follow are its body
    Row,        // a row of the table, its columns aligned under the heading's
    Text,       // a sentence or a line of a list
    Warning,    // a sentence that says the results, or some of them, cannot be used as they are
    Note,       // a sentence that qualifies what the results mean
    Continued,  // the rest of the sentence of the line before, which the text wraps
    Blank,      // a blank line between sections
    Picture,    // a picture written beside the report: its file, named by the text already
};

struct DocumentLine {
    LineKind kind;
    std::string text;
};

struct Document {
    std::vector<DocumentLine> lines;

    void Title(std::string text) { Add(LineKind::Title, std::move(text)); }
    void Section(std::string text) { Add(LineKind::Section, std::move(text)); }
    void Subsection(std::string text) { Add(LineKind::Subsection, std::move(text)); }
    void Heading(std::string text) { Add(LineKind::Heading, std::move(text)); }
    void Row(std::string text) { Add(LineKind::Row, std::move(text)); }
    void Text(std::string text) { Add(LineKind::Text, std::move(text)); }
    void Warning(std::string text) { Add(LineKind::Warning, std::move(text)); }
    void Note(std::string text) { Add(LineKind::Note, std::move(text)); }
    void Continued(std::string text) { Add(LineKind::Continued, std::move(text)); }
    void Blank() { Add(LineKind::Blank, ""); }
    void Picture(std::string file) { Add(LineKind::Picture, std::move(file)); }
    void Add(LineKind kind, std::string text) { lines.push_back({kind, std::move(text)}); }
};

// The text report: every line but the pictures', each followed by a line end.
std::string DocumentText(const Document& document);
