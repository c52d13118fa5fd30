/*
 * Builds one SVG string of influence lines: a title and legend, then a strip for each drawn member
 * stacked downwards, then a row of node numbers under the last strip. A small struct carries the
 * influence data and the horizontal scale, so the strips and the node row put a path node at the
 * same x. Vertically, a strip takes its scale from its own member's largest and smallest force.
 * The path needs at least one node, since the code reads the last position and subtracts one from
 * the path's size.
 */
#include "influence_picture.h"

#include "texts.h"

#include <algorithm>
#include <cmath>

namespace {

// Sizes in millimetres at the print size; the picture is a portrait page's text width wide.
constexpr double Width = 160;
// The plot is 160 - 32 - 6 = 122 mm wide; the member labels stand in the room at its left.
constexpr double Left = 32, Right = 6; // the plot between them
constexpr double Top = 21;             // below the title and the legend
constexpr double Strip = 24, Gap = 7;  // one member's line, and the room under it
constexpr double TitleSize = 3.4, TextSize = 2.6, SmallSize = 2.3; // 9.6, 7.4 and 6.5 pt
constexpr double LabelRoom = 6;  // at least this between two node numbers
constexpr size_t TitleRoom = 72; // characters of the bold title across the width
const char* const TensionColour = "#1f5bd6";
const char* const CompressionColour = "#d62d20";
const char* const LineColour = "#202020";
const char* const BaselineColour = "#606060";

// Rounds to hundredths of a millimetre before making text, so 12.3456 is written from 12.35.
std::string Mm(double value) { return G(std::round(value * 100) / 100, 8); }

// Only `text` is escaped. `anchor` and `extra` go into the tag as they are, so `extra` must be
// well-formed attributes with a leading space.
std::string Text(double x, double y, double size, const std::string& anchor,
                 const std::string& text, const std::string& extra = "")
{
    return "<text x=\"" + Mm(x) + "\" y=\"" + Mm(y) + "\" font-size=\"" + Mm(size) +
           "\" text-anchor=\"" + anchor + "\"" + extra + ">" + XmlText(text) + "</text>\n";
}

std::string Points(const std::vector<std::pair<double, double>>& points)
{
    std::string text;
    for (const auto& [px, py] : points)
        text += (text.empty() ? "" : " ") + Mm(px) + "," + Mm(py);
    return text;
}

// Holds a reference, so it must not outlive the Influence it was made from. X takes an index into
// the path, not a node number: on a path 10 long, `along` is 12.2 and position 5 lies at 32 + 61 =
// 93 mm.
struct Strips {
    const Influence& f;
    double along; // millimetres per unit of distance along the path
    double X(size_t i) const { return Left + f.position[i] * along; }
};

// The part of the line on one side of the baseline, closed along it: positive (side 1) or
// negative (side -1), with the points where the line crosses the baseline.
std::string Area(const Strips& s, size_t member, double base, double scale, int side,
                 const char* colour, const char* name)
{
    std::vector<std::pair<double, double>> points{{s.X(0), base}};
    // Forces of the other sign become 0, so the outline runs along the baseline where the line is
    // on the other side.
    const auto value = [&](size_t i) {
        const double v = s.f.forces[i][member];
        return side > 0 ? std::fmax(v, 0.0) : std::fmin(v, 0.0);
    };
    for (size_t i = 0; i < s.f.path.size(); i++) {
        if (i > 0) {
            // Without the crossing point the area's edge would slope to the next node's baseline
            // and leave the drawn line. A node whose force is 0 lies on the baseline already and
            // needs none.
            const double a = s.f.forces[i - 1][member], b = s.f.forces[i][member];
            if ((a > 0 && b < 0) || (a < 0 && b > 0)) {
                // Forces 3 and -1 give t = 3 / 4, three quarters of the way to the next node. The
                // signs differ, so the divisor is not zero.
                const double t = a / (a - b);
                points.emplace_back(s.X(i - 1) + t * (s.X(i) - s.X(i - 1)), base);
            }
        }
        // SVG's y grows downwards, so a positive force is subtracted to rise above the baseline.
        points.emplace_back(s.X(i), base - value(i) * scale);
    }
    points.emplace_back(s.X(s.f.path.size() - 1), base);
    return "<polygon class=\"" + std::string(name) + "\" points=\"" + Points(points) +
           "\" fill=\"" + colour + "\" fill-opacity=\"0.3\" stroke=\"none\"/>\n";
}

// At most `room` characters, the end cut off and marked.
std::string Shortened(const std::string& text, size_t room)
{
    // `room` must be at least 3, as the subtraction is unsigned. With room 72, a text of 80 keeps
    // its first 69 characters and gets three dots.
    return text.size() <= room ? text : text.substr(0, room - 3) + "...";
}

std::string Value(double v) { return (v > 0 ? "+" : "") + G(v, 4); }

std::string MemberStrip(const Strips& s, size_t member, double top)
{
    const Influence& f = s.f;
    // Starting both at 0 keeps the baseline inside the strip even when the forces have one sign.
    // Forces between -1 and 3 give a range of 4, a scale of 6 mm per unit and a baseline 18 mm
    // below the strip's top.
    double max = 0, min = 0;
    size_t at_max = 0, at_min = 0;
    for (size_t i = 0; i < f.path.size(); i++) {
        const double v = f.forces[i][member];
        // The strict comparison keeps the first of equal peaks, so that node gets the label.
        if (v > max) {
            max = v;
            at_max = i;
        }
        if (v < min) {
            min = v;
            at_min = i;
        }
    }
    const double range = max - min;
    // A member without force has range 0, which cannot be divided by; scale 0 draws it flat, at
    // half the strip's height.
    const double scale = range > 0 && std::isfinite(range) ? Strip / range : 0;
    const double base = top + (range > 0 && std::isfinite(range) ? max * scale : Strip / 2);
    const int m = static_cast<int>(member);
    std::string svg = "<g class=\"influence\" data-member=\"" + std::to_string(m) + "\">\n";
    // SVG paints in document order: the areas come first so that the baseline, the ticks and the
    // line stay visible on top.
    svg += Area(s, member, base, scale, 1, TensionColour, "positive");
    svg += Area(s, member, base, scale, -1, CompressionColour, "negative");
    svg += "<line class=\"baseline\" x1=\"" + Mm(s.X(0)) + "\" y1=\"" + Mm(base) + "\" x2=\"" +
           Mm(s.X(f.path.size() - 1)) + "\" y2=\"" + Mm(base) + "\" stroke=\"" + BaselineColour +
           "\" stroke-width=\"0.3\"/>\n";
    for (size_t i = 0; i < f.path.size(); i++)
        svg += "<line x1=\"" + Mm(s.X(i)) + "\" y1=\"" + Mm(base - 0.6) + "\" x2=\"" + Mm(s.X(i)) +
               "\" y2=\"" + Mm(base + 0.6) + "\" stroke=\"" + BaselineColour +
               "\" stroke-width=\"0.25\"/>\n";
    std::vector<std::pair<double, double>> line;
    for (size_t i = 0; i < f.path.size(); i++)
        line.emplace_back(s.X(i), base - f.forces[i][member] * scale);
    svg += "<polyline class=\"line\" points=\"" + Points(line) + "\" fill=\"none\" stroke=\"" +
           LineColour + "\" stroke-width=\"0.45\" stroke-linejoin=\"round\"/>\n";
    svg += Text(2, top + Strip / 2, TextSize, "start", "member " + std::to_string(m),
                " font-weight=\"bold\"");
    svg += Text(2, top + Strip / 2 + 1.3 * TextSize, SmallSize, "start",
                "nodes " + std::to_string(f.ends[member].first) + "\u2013" +
                    std::to_string(f.ends[member].second),
                " fill=\"#505050\"");
    const auto peak = [&](size_t i, double v, bool above) {
        // Keeps the centre of the label between 38 and 148 mm, so a peak at an end of the path
        // does not push its text into the member labels or off the picture.
        const double px = std::clamp(s.X(i), Left + 6, Width - Right - 6);
        // y is the foot of the text, so a label below its peak must also drop by about the height
        // of its digits.
        const double py = base - v * scale + (above ? -0.8 : 0.8 + SmallSize * 0.8);
        return Text(px, py, SmallSize, "middle", Value(v),
                    std::string(" class=\"peak\" fill=\"") +
                        (above ? TensionColour : CompressionColour) + "\"");
    };
    if (max > 0)
        svg += peak(at_max, max, true);
    if (min < 0)
        svg += peak(at_min, min, false);
    if (!(max > 0) && !(min < 0))
        svg += Text(Left + 2, base - 1, SmallSize, "start", "0 all along", " fill=\"#505050\"");
    return svg + "</g>\n";
}

// The node numbers under the last strip, as many as fit apart, the ends always.
std::string Axis(const Strips& s, double y, const std::string& unit)
{
    const Influence& f = s.f;
    std::string svg;
    double last = -1e9;
    const size_t end = f.path.size() - 1;
    for (size_t i = 0; i <= end; i++) {
        // A number needs 6 mm from the last one written and 6 mm from the end node, whose number
        // is written regardless. Nodes 4 mm apart thus get about every second number.
        const bool room =
            s.X(i) - last >= LabelRoom && (i == end || s.X(end) - s.X(i) >= LabelRoom);
        if (i != 0 && i != end && !room)
            continue;
        svg += Text(s.X(i), y, SmallSize, "middle", std::to_string(f.path[i]), " class=\"node\"");
        last = s.X(i);
    }
    svg += Text(2, y, SmallSize, "start", "path node");
    svg += Text(2, y + 1.5 * SmallSize, SmallSize, "start", "along the path" + unit);
    svg += Text(Left, y + 1.5 * SmallSize, SmallSize, "middle", "0");
    svg += Text(s.X(end), y + 1.5 * SmallSize, SmallSize, "middle", G(f.position[end], 6));
    return svg;
}

std::string Swatch(double x, double y, const char* colour, const std::string& text)
{
    return "<rect x=\"" + Mm(x) + "\" y=\"" + Mm(y - 2.2) +
           "\" width=\"4\" height=\"2.6\" fill=\"" + colour + "\" fill-opacity=\"0.3\" stroke=\"" +
           colour + "\" stroke-width=\"0.2\"/>\n" + Text(x + 5, y, TextSize, "start", text);
}

} // namespace

std::string InfluenceSvg(const Influence& f, const std::string& folder, const Units& units)
{
    // A path of no length gets scale 0, which puts its nodes at the plot's left edge instead of
    // dividing by zero.
    const Strips s{f, f.position.back() > 0 ? (Width - Left - Right) / f.position.back() : 0};
    const double height = Top + static_cast<double>(f.drawn.size()) * (Strip + Gap) + 10;
    // The viewBox repeats the size in millimetres, so one user unit is one millimetre and the
    // constants above can be used directly.
    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" +
                      Mm(Width) + "mm\" height=\"" + Mm(height) + "mm\" viewBox=\"0 0 " +
                      Mm(Width) + " " + Mm(height) +
                      "\" font-family=\"DejaVu Sans, Verdana, Arial, Helvetica, sans-serif\">\n"
                      "<title>" +
                      XmlText("planetruss-report: influence lines, " + FolderName(folder)) +
                      "</title>\n<rect width=\"100%\" height=\"100%\" fill=\"#fff\"/>\n";
    const std::string load = G(f.load, 6) + " in " + (f.direction == 0 ? "x" : "y");
    svg += Text(
        2, 5.5, TitleSize, "start",
        Shortened(FolderName(folder) + ": influence lines along the path " + f.pathText, TitleRoom),
        " font-weight=\"bold\"");
    svg += Swatch(2, 11.5, TensionColour, "tension");
    svg += Swatch(24, 11.5, CompressionColour, "compression");
    svg += Text(52, 11.5, TextSize, "start", "the member's force for a unit load of " + load);
    svg += Text(2, 16, TextSize, "start",
                "straight between path nodes; each strip to its own scale, its peaks labelled");
    for (size_t k = 0; k < f.drawn.size(); k++)
        svg += MemberStrip(s, static_cast<size_t>(f.drawn[k]),
                           Top + static_cast<double>(k) * (Strip + Gap));
    // The last strip's gap is taken back before the numbers are placed: with two strips, y is 21 +
    // 62 - 7 + 5.5 = 81.5, in a picture 93 mm high.
    svg += Axis(s, Top + static_cast<double>(f.drawn.size()) * (Strip + Gap) - Gap + 5.5,
                UnitSuffix(units, "length"));
    return svg + "</svg>\n";
}
