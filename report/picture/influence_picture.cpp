// The influence lines as a picture: one strip per member drawn, the path as its baseline.
#include "picture.h"

#include "svg.h"
#include "texts.h"

#include <algorithm>
#include <cmath>

namespace {

// Sizes in millimetres at the print size; the picture is a portrait page's text width wide.
constexpr double Width = 160;
constexpr double Left = 32, Right = 6; // the plot between them
constexpr double Top = 21;             // below the title and the legend
constexpr double Strip = 24, Gap = 7;  // one member's line, and the room under it
constexpr double TitleSize = 3.4, TextSize = 2.6, SmallSize = 2.3; // 9.6, 7.4 and 6.5 pt
constexpr double LabelRoom = 6;  // at least this between two node numbers
constexpr size_t TitleRoom = 72; // characters of the bold title across the width
const char* const LineColour = "#202020";
const char* const BaselineColour = "#606060";

// A length in millimetres as it is written: to the hundredth, trailing zeros dropped, as %.8g
// writes it. Below a million that is the whole hundredths with the point placed among them, the
// double nearest a number of hundredths lying far closer to it than to any other 8-digit number;
// further out %.8g rounds or takes an exponent, and it is asked.
std::string Mm(double value)
{
    const double rounded = std::round(value * 100);
    if (!(std::fabs(rounded) < 1e8))
        return G(rounded / 100, 8);
    char text[HundredthsRoom];
    char* const end = text + sizeof text;
    char* p = HundredthsText(end, static_cast<unsigned long long>(std::fabs(rounded)));
    if (std::signbit(rounded))
        *--p = '-'; // -0 too, as %g writes a negative zero
    return std::string(p, static_cast<size_t>(end - p));
}

// One line of text at (x, y), placed by `anchor` (start, middle or end).
std::string TextAt(double x, double y, double size, const std::string& anchor,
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
    const auto value = [&](size_t i) {
        const double v = s.f.forces[i][member];
        return side > 0 ? std::fmax(v, 0.0) : std::fmin(v, 0.0);
    };
    for (size_t i = 0; i < s.f.path.size(); i++) {
        if (i > 0) {
            const double a = s.f.forces[i - 1][member], b = s.f.forces[i][member];
            if ((a > 0 && b < 0) || (a < 0 && b > 0)) {
                const double t = a / (a - b);
                points.emplace_back(s.X(i - 1) + t * (s.X(i) - s.X(i - 1)), base);
            }
        }
        points.emplace_back(s.X(i), base - value(i) * scale);
    }
    points.emplace_back(s.X(s.f.path.size() - 1), base);
    return "<polygon class=\"" + std::string(name) + "\" points=\"" + Points(points) +
           "\" fill=\"" + colour + "\" fill-opacity=\"0.3\" stroke=\"none\"/>\n";
}

// At most `room` characters, the end cut off and marked.
std::string Shortened(const std::string& text, size_t room)
{
    return text.size() <= room ? text : text.substr(0, room - 3) + "...";
}

std::string Value(double v) { return (v > 0 ? "+" : "") + G(v, 4); }

std::string MemberStrip(const Strips& s, size_t member, double top)
{
    const Influence& f = s.f;
    double max = 0, min = 0;
    size_t at_max = 0, at_min = 0;
    for (size_t i = 0; i < f.path.size(); i++) {
        const double v = f.forces[i][member];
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
    const double scale = range > 0 && std::isfinite(range) ? Strip / range : 0;
    const double base = top + (range > 0 && std::isfinite(range) ? max * scale : Strip / 2);
    const int m = static_cast<int>(member);
    std::string svg = "<g class=\"influence\" data-member=\"" + std::to_string(m) + "\">\n";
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
    svg += TextAt(2, top + Strip / 2, TextSize, "start", "member " + std::to_string(m),
                  " font-weight=\"bold\"");
    svg += TextAt(2, top + Strip / 2 + 1.3 * TextSize, SmallSize, "start",
                  "nodes " + std::to_string(f.ends[member].first) + "\u2013" +
                      std::to_string(f.ends[member].second),
                  " fill=\"#505050\"");
    const auto peak = [&](size_t i, double v, bool above) {
        const double px = std::clamp(s.X(i), Left + 6, Width - Right - 6);
        const double py = base - v * scale + (above ? -0.8 : 0.8 + SmallSize * 0.8);
        return TextAt(px, py, SmallSize, "middle", Value(v),
                      std::string(" class=\"peak\" fill=\"") +
                          (above ? TensionColour : CompressionColour) + "\"");
    };
    if (max > 0)
        svg += peak(at_max, max, true);
    if (min < 0)
        svg += peak(at_min, min, false);
    if (!(max > 0) && !(min < 0))
        svg += TextAt(Left + 2, base - 1, SmallSize, "start", "0 all along", " fill=\"#505050\"");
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
        const bool room =
            s.X(i) - last >= LabelRoom && (i == end || s.X(end) - s.X(i) >= LabelRoom);
        if (i != 0 && i != end && !room)
            continue;
        svg += TextAt(s.X(i), y, SmallSize, "middle", std::to_string(f.path[i]), " class=\"node\"");
        last = s.X(i);
    }
    svg += TextAt(2, y, SmallSize, "start", "path node");
    svg += TextAt(2, y + 1.5 * SmallSize, SmallSize, "start", "along the path" + unit);
    svg += TextAt(Left, y + 1.5 * SmallSize, SmallSize, "middle", "0");
    svg += TextAt(s.X(end), y + 1.5 * SmallSize, SmallSize, "middle", G(f.position[end], 6));
    return svg;
}

std::string Swatch(double x, double y, const char* colour, const std::string& text)
{
    return "<rect x=\"" + Mm(x) + "\" y=\"" + Mm(y - 2.2) +
           "\" width=\"4\" height=\"2.6\" fill=\"" + colour + "\" fill-opacity=\"0.3\" stroke=\"" +
           colour + "\" stroke-width=\"0.2\"/>\n" + TextAt(x + 5, y, TextSize, "start", text);
}

} // namespace

std::string InfluenceSvg(const Influence& f, const std::string& folder, const Units& units)
{
    const Strips s{f, f.position.back() > 0 ? (Width - Left - Right) / f.position.back() : 0};
    const double height = Top + static_cast<double>(f.drawn.size()) * (Strip + Gap) + 10;
    std::string svg =
        SvgOpening(Mm(Width) + "mm", Mm(height) + "mm", "0 0 " + Mm(Width) + " " + Mm(height),
                   "planetruss-report: influence lines, " + FolderName(folder));
    const std::string load = G(f.load, 6) + " in " + DirectionName(f.direction);
    svg += TextAt(
        2, 5.5, TitleSize, "start",
        Shortened(FolderName(folder) + ": influence lines along the path " + f.pathText, TitleRoom),
        " font-weight=\"bold\"");
    svg += Swatch(2, 11.5, TensionColour, "tension");
    svg += Swatch(24, 11.5, CompressionColour, "compression");
    svg += TextAt(52, 11.5, TextSize, "start", "the member's force for a unit load of " + load);
    svg += TextAt(2, 16, TextSize, "start",
                  "straight between path nodes; each strip to its own scale, its peaks labelled");
    for (size_t k = 0; k < f.drawn.size(); k++)
        svg += MemberStrip(s, static_cast<size_t>(f.drawn[k]),
                           Top + static_cast<double>(k) * (Strip + Gap));
    svg += Axis(s, Top + static_cast<double>(f.drawn.size()) * (Strip + Gap) - Gap + 5.5,
                UnitSuffix(units, "length"));
    return svg + "</svg>\n";
}
