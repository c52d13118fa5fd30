#include "picture_legend.h"

#include "texts.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double TitleSize = 30, HeadingSize = 22;
constexpr double LegendRow = 34, LegendGap = 20;

// Text cut to fit a width, with an ellipsis: after its last word that fits, or within a word
// only where the first word alone is too wide.
std::string Fitted(std::string text, double size, double width, bool bold = false)
{
    if (TextWidth(text, size, bold) <= width)
        return text;
    const std::string whole = text;
    while (!text.empty() && TextWidth(text + " \u2026", size, bold) > width) {
        text.pop_back();
        while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xc0) == 0x80)
            text.pop_back();
        if (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xc0) == 0xc0)
            text.pop_back();
    }
    const size_t space = text.size() < whole.size() && whole[text.size()] != ' '
                             ? text.find_last_of(' ')
                             : std::string::npos;
    if (space != std::string::npos && space > 0)
        text.erase(space);
    while (!text.empty() && (text.back() == ' ' || text.back() == ',' || text.back() == ':'))
        text.pop_back();
    return text + " \u2026";
}

// Text broken at spaces into lines that fit a width, after a comma where one is on the line, at
// most `most` of them: the last cut with an ellipsis where more would be needed, and a word wider
// than a line alone cut to fit.
std::vector<std::string> Lines(const std::string& text, double size, double width, bool bold,
                               size_t most)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size() && lines.size() + 1 < most) {
        if (TextWidth(text.substr(start), size, bold) <= width)
            break;
        size_t end = text.find(' ', start), comma = std::string::npos;
        for (size_t next = end; next != std::string::npos; next = text.find(' ', next + 1)) {
            if (TextWidth(text.substr(start, next - start), size, bold) > width)
                break;
            end = next;
            if (next > start && text[next - 1] == ',')
                comma = next;
        }
        if (comma != std::string::npos)
            end = comma;
        if (end == std::string::npos)
            break; // one word to the end: cut below
        lines.push_back(Fitted(text.substr(start, end - start), size, width, bold));
        start = end + 1;
    }
    lines.push_back(Fitted(text.substr(start), size, width, bold));
    return lines;
}

// The largest tension and compression, with their members.
std::string LargestForces(const Drawing& d)
{
    const int digits = d.style.digits;
    const Force *tension = nullptr, *compression = nullptr;
    for (const Force& f : d.forces.labels) {
        if (f.value > 0 && (tension == nullptr || f.value > tension->value))
            tension = &f;
        if (f.value < 0 && (compression == nullptr || f.value < compression->value))
            compression = &f;
    }
    const Units& units = d.style.units;
    const std::string force = units.given ? " " + units.force : "";
    std::string line = tension == nullptr
                           ? "no tension"
                           : "largest tension " + Readable(tension->value, 0, digits) + force +
                                 " (member " + std::to_string(tension->member) + ")";
    line += compression == nullptr
                ? ", no compression"
                : ", largest compression " + Readable(-compression->value, 0, digits) + force +
                      " (member " + std::to_string(compression->member) + ")";
    return line;
}

// ", largest displacement" and its node (the first of equals); "" for a truss without nodes.
std::string LargestDisplacement(const Drawing& d)
{
    const NodeResult* moved = nullptr;
    double most = 0;
    for (const NodeResult& n : d.r.nodes) {
        const double motion = Magnitude(n.ux, n.uy);
        if (moved == nullptr || motion > most) {
            moved = &n;
            most = motion;
        }
    }
    if (moved == nullptr)
        return "";
    const Units& units = d.style.units;
    return ", largest displacement " + Readable(most, 0, d.style.digits) +
           (units.given ? " " + units.length : "") + " (node " + std::to_string(moved->node) + ")";
}

// The heading of sound results: the largest forces, and of one set of results the largest
// displacement.
std::string Extremes(const Drawing& d)
{
    return LargestForces(d) + (IsEnvelope(d) ? "" : LargestDisplacement(d));
}

// The line under the title: the extremes, or what makes the results unsound.
std::string Heading(const Drawing& d)
{
    if (d.r.mechanism)
        return "Mechanism: the structure moves without straining its members. Moving nodes: " +
               MovingNodes(d.r);
    if (!d.r.finite || !d.forces.known)
        return "The results are not valid (see the warnings in the report): no forces drawn";
    return Extremes(d);
}

// The legend's entries: a swatch and its words.
enum class Swatch {
    Tension,
    Compression,
    Zero,
    Reverses,
    Overlay,
    Load,
    Reaction,
    MemberNumber,
    NodeNumber,
    None
};

struct Entry {
    Swatch swatch;
    std::string words;
    bool newRow = false; // begins a row of its own
};

constexpr double SwatchWidth = 44;

// How the mechanism's motion is drawn: at the factor chosen for it or the one --magnify gives.
std::string MotionWords(const Drawing& d)
{
    const double k = d.picture.magnification;
    if (!(k > 0))
        return "no motion drawn";
    if (d.picture.chosen)
        return "the mechanism's motion (dashed), its largest at about 10% of the truss's depth";
    // The mode is scaled to a largest motion of 1, so the factor is the largest motion drawn.
    const Units& units = d.style.units;
    const std::string size = Readable(k, 0, 6);
    return "the mechanism's motion (dashed), its largest drawn " + size +
           (units.given ? " " + units.length : "") + " long (--magnify " + size + ")";
}

// The entries of the members: the mechanism's motion, or the kinds of force and how they are
// drawn.
void MemberEntries(const Drawing& d, const std::string& force, std::vector<Entry>& entries)
{
    if (d.r.mechanism) {
        entries.push_back({Swatch::Overlay, MotionWords(d) + "; moving nodes filled"});
    } else if (d.forces.known) {
        entries.push_back({Swatch::Tension, "tension, T" + force, true});
        entries.push_back({Swatch::Compression, "compression, C" + force + ": a double line"});
        entries.push_back({Swatch::Zero, "about zero: below 1% of the largest force"});
        entries.push_back({Swatch::None, "members on the undeflected truss, wider as the force "
                                         "grows"});
        if (IsEnvelope(d)) {
            if (std::find(d.forces.reverses.begin(), d.forces.reverses.end(), true) !=
                d.forces.reverses.end())
                entries.push_back({Swatch::Reverses, "reverses: both tension and compression, "
                                                     "dashed in the colour of the smaller"});
            entries.push_back({Swatch::None, "envelope: each member's governing tension and "
                                             "compression with what governs each, coloured by "
                                             "the larger"});
        }
    }
}

// The entries of one set of results: the deflected shape, the loads and the reactions.
void ResultEntries(const Drawing& d, const std::string& force, std::vector<Entry>& entries)
{
    if (!d.r.mechanism) {
        const double k = d.picture.magnification;
        entries.push_back({Swatch::Overlay,
                           d.r.finite && k > 0 ? "deflected shape (dashed), displacements \u00d7 " +
                                                     Readable(k, 0, 6)
                                               : "no deflected shape drawn",
                           true});
    }
    entries.push_back({Swatch::Load, "load" + force});
    if (DrawsReactions(d))
        entries.push_back({Swatch::Reaction, "reaction" + force});
    entries.push_back({Swatch::None, "(arrows longer as the force grows, on a log scale; "
                                     "(x, y) components where both are non-zero)"});
}

// The legend's entries for what this picture draws, each kind of label with its unit.
std::vector<Entry> LegendEntries(const Drawing& d)
{
    const Units& units = d.style.units;
    const std::string force = UnitSuffix(units, "force");
    std::vector<Entry> entries;
    MemberEntries(d, force, entries);
    if (DrawsResults(d))
        ResultEntries(d, force, entries);
    entries.push_back({Swatch::MemberNumber, "member number", true});
    entries.push_back({Swatch::NodeNumber, "node number"});
    if (!units.given)
        entries.push_back({Swatch::None, "units: those of the input"});
    else
        entries.push_back(
            {Swatch::None, "forces in " + units.force + ", lengths in " + units.length});
    return entries;
}

// The notes under the legend: what the picture leaves out, and how it is cut.
std::vector<std::string> Notes(const Drawing& d)
{
    std::vector<std::string> notes;
    if (d.strips.size() > 1) {
        std::string cuts;
        for (size_t i = 1; i < d.strips.size(); i++)
            cuts += std::string(i == 1 ? "" : ", ") + char('A' + i - 1);
        notes.push_back("drawn in " + std::to_string(d.strips.size()) +
                        " strips, one under another, cut at " + cuts +
                        "; the nodes at a cut are drawn in both strips");
    }
    std::string more;
    if (d.pages > 1)
        more = "page " + std::to_string(d.page + 1) + " of " + std::to_string(d.pages);
    if (d.cutNodes > 0)
        more += std::string(more.empty() ? "a" : "; a") +
                " member across a cut is drawn whole in one strip, its far node there as a "
                "dashed ring";
    if (!more.empty())
        notes.push_back(more);
    if (d.dropped > 0)
        notes.push_back(Plural(static_cast<size_t>(d.dropped), "label", "labels") +
                        " left out for room (member and node numbers first, then the smallest "
                        "forces): the text report has every value");
    if (d.leftOut > 0)
        notes.push_back(Plural(static_cast<size_t>(d.leftOut), "part", "parts") +
                        " of the deflected shape or the reactions left out: not finite, or too "
                        "large to draw");
    return notes;
}

// The width an entry takes in its row, the gap after it included.
double EntryWidth(const Entry& e)
{
    return (e.swatch == Swatch::None ? 0 : SwatchWidth + 8) + TextWidth(e.words, LegendSize) + 28;
}

// The rows the legend's entries take: they flow left to right and wrap at the picture's width.
int EntryRows(const Drawing& d)
{
    const double left = 24, right = d.plan.width - 24;
    double x = left;
    int rows = 1;
    for (const Entry& e : LegendEntries(d)) {
        if (x > left && (e.newRow || x + EntryWidth(e) > right)) {
            rows++;
            x = left;
        }
        x += EntryWidth(e);
    }
    return rows;
}

// The swatch of an entry, on the baseline at `at`.
void DrawSwatch(Canvas& svg, Swatch swatch, Pt at)
{
    const Pt a{at.x, at.y - 7}, b{at.x + SwatchWidth, at.y - 7};
    switch (swatch) {
    case Swatch::Tension:
        Line(svg, a, b, TensionColour, 9);
        break;
    case Swatch::Compression:
        Line(svg, a, b, CompressionColour, 11);
        Line(svg, a, b, "#fff", 3.6);
        break;
    case Swatch::Zero:
        Line(svg, a, b, ZeroColour, 2.5);
        break;
    case Swatch::Reverses:
        Line(svg, a, b, TensionColour, 9);
        Line(svg, a, b, CompressionColour, 5, " stroke-dasharray=\"10 10\"");
        break;
    case Swatch::Overlay:
        Line(svg, a, b, OverlayColour, 2.5, " stroke-dasharray=\"14 9\"");
        break;
    case Swatch::Load:
    case Swatch::Reaction: {
        const char* colour = swatch == Swatch::Load ? LoadColour : ReactionColour;
        Line(svg, a, b - Pt{HeadLength, 0}, colour, ArrowWidth);
        Polygon(svg, {b, b - Pt{HeadLength, HeadHalfWidth}, b - Pt{HeadLength, -HeadHalfWidth}},
                colour, colour, 1);
        break;
    }
    case Swatch::MemberNumber:
        svg += "<rect" + Attr("x", at.x + 10) + Attr("y", at.y - 18) + Attr("width", 24) +
               Attr("height", 24) + " fill=\"#fff\" stroke=\"" + NumberColour +
               "\" stroke-width=\"1\"/>";
        Words(svg, {at.x + 16, at.y}, "7", NumberSize, NumberColour);
        break;
    case Swatch::NodeNumber:
        Words(svg, {at.x + 16, at.y}, "7", NumberSize, "#000", true);
        break;
    case Swatch::None:
        break;
    }
}

// One line of the title or the heading, on its baseline.
struct HeaderLine {
    std::string text;
    double size;
    const char* colour;
    bool bold;
    double baseline;
};

// The title's lines: the folder and caption with the counts, on one line where they fit, else
// the counts on a line of their own (and the folder and caption broken at spaces where even they
// do not fit).
std::vector<std::string> TitleLines(const Drawing& d, double width)
{
    const Results& r = d.r;
    std::string name = FolderName(r.folder);
    if (!d.picture.caption.empty())
        name += " \u2013 " + d.picture.caption;
    // An envelope draws no loads: its caption says what it is over.
    const std::string counts =
        Plural(r.nodes.size(), "node", "nodes") + ", " +
        Plural(r.members.size(), "member", "members") + ", " +
        (d.picture.envelope.empty() ? Plural(r.loads.size(), "load", "loads") + ", " : "") +
        Plural(r.reactions.size(), "restrained direction", "restrained directions");
    const std::string title = name + ": " + counts;
    if (TextWidth(title, TitleSize, true) <= width)
        return {title};
    std::vector<std::string> lines = Lines(name + ":", TitleSize, width, true, 2);
    lines.push_back(Fitted(counts, TitleSize, width, true));
    return lines;
}

// The title's lines and the heading's, each a line apart, the heading in up to three lines.
std::vector<HeaderLine> HeaderLines(const Drawing& d)
{
    const Results& r = d.r;
    const double width = d.plan.width - 48;
    std::vector<HeaderLine> lines;
    double baseline = 42;
    for (const std::string& line : TitleLines(d, width)) {
        lines.push_back({line, TitleSize, "#000", true, baseline});
        baseline += 36;
    }
    const bool warn = r.mechanism || !r.finite || !d.forces.known;
    const char* colour = r.mechanism ? MechanismColour : warn ? CompressionColour : "#000";
    for (const std::string& line : Lines(Heading(d), HeadingSize, width, warn, 3)) {
        lines.push_back({line, HeadingSize, colour, warn, baseline});
        baseline += 30;
    }
    return lines;
}

} // namespace

void Title(const Drawing& d, Canvas& svg)
{
    for (const HeaderLine& line : HeaderLines(d))
        Words(svg, {24, line.baseline}, line.text, line.size, line.colour, line.bold);
}

double HeaderHeight(const Drawing& d)
{
    // The header wraps at the plan's width alone, and every plan tried asks for it.
    if (d.header.width != d.plan.width)
        d.header = {d.plan.width, HeaderLines(d).back().baseline + 22};
    return d.header.height;
}

double LegendHeight(const Drawing& d)
{
    // The entries wrap at the plan's width alone, and every layout asks for their height.
    if (d.legend.width != d.plan.width)
        d.legend = {d.plan.width, LegendGap + (EntryRows(d) + 4) * LegendRow + 12};
    return d.legend.height;
}

void Legend(Drawing& d, Canvas& svg)
{
    const double left = 24, right = d.plan.width - 24;
    Pt pen{left, d.legendTop + LegendGap + LegendRow - 8};
    const std::vector<Entry> entries = LegendEntries(d);
    for (const Entry& e : entries) {
        if (pen.x > left && (e.newRow || pen.x + EntryWidth(e) > right))
            pen = {left, pen.y + LegendRow};
        if (e.swatch != Swatch::None) {
            DrawSwatch(svg, e.swatch, pen);
            pen.x += SwatchWidth + 8;
        }
        Words(svg, pen, e.words, LegendSize, "#202020");
        pen.x += TextWidth(e.words, LegendSize) + 28;
    }
    for (const std::string& note : Notes(d)) {
        pen = {left, pen.y + LegendRow};
        Words(svg, pen, Fitted(note, LegendSize, right - left), LegendSize, CompressionColour);
    }
    d.height = pen.y + 20;
}
