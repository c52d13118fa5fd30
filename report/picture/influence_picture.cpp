// The influence lines as a picture: one strip per member drawn, the path as its baseline, all
// at one scale, each with a small key of the truss that shows which member it is.
#include "picture.h"

#include "svg.h"
#include "texts.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace {

// Sizes in millimetres at the print size.
constexpr double KeyLeft = 2, KeyWidth = 30, KeyHeight = 12; // the truss key of a strip
constexpr double AxisGap = 13;     // from the key to the ordinate axis, for the tick labels
constexpr double Right = 4;        // the plot ends this far from the right edge
constexpr double Header = 21;      // the title and the legend
constexpr double Footer = 11;      // the path nodes and the distance along the path
constexpr double LargestPlot = 20; // the largest range of ordinates drawn this high
constexpr double StripGap = 3;     // between what two strips take
constexpr double TitleSize = 3.4, TextSize = 2.6, SmallSize = 2.3; // 9.6, 7.4 and 6.5 pt
constexpr double OrdinateSize = 1.9; // 5.4 pt, the least any text is drawn at
constexpr double LabelRoom = 6;      // at least this between two node numbers
constexpr double KeyTop = TextSize + 1.3 * SmallSize + 1.2; // below the member's name and ends
const char* const LineColour = "#202020";
const char* const BaselineColour = "#606060";
const char* const KeyColour = "#b0b0b0";

// A length in millimetres as it is written: to the hundredth, trailing zeros dropped, as %.8g
// writes it. Below a million that is the whole hundredths with the point placed among them, the
// double nearest a number of hundredths lying far closer to it than to any other 8-digit number;
// further out %.8g rounds or takes an exponent, and it is asked. What is not a number there is
// drawn at 0: every point is checked before, and this only keeps the document clean.
std::string Mm(double value)
{
    const double rounded = std::round(value * 100);
    if (std::isnan(rounded))
        return "0";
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

std::string LineAt(double x1, double y1, double x2, double y2, const char* colour, double width,
                   const std::string& extra = "")
{
    return "<line x1=\"" + Mm(x1) + "\" y1=\"" + Mm(y1) + "\" x2=\"" + Mm(x2) + "\" y2=\"" +
           Mm(y2) + "\" stroke=\"" + colour + "\" stroke-width=\"" + Mm(width) + "\"" + extra +
           "/>\n";
}

// At most `room` characters, the end cut off and marked.
std::string Shortened(const std::string& text, size_t room)
{
    return text.size() <= room ? text : text.substr(0, room - 3) + "...";
}

std::string Value(double v) { return (v > 0 ? "+" : "") + G(v, 4); }

// The widest of the ordinates' texts.
size_t WidestOrdinate(const Influence& f)
{
    size_t widest = 1;
    for (const int m : f.drawn)
        for (const std::vector<double>& at : f.forces)
            widest = std::max(widest, Value(at[static_cast<size_t>(m)]).size());
    return widest;
}

// A member's line can be drawn when each of its ordinates is a number.
bool Drawable(const Influence& f, size_t member)
{
    for (const std::vector<double>& at : f.forces)
        if (!std::isfinite(at[member]))
            return false;
    return true;
}

// A round step for the ordinate axis: 1, 2 or 5 times a power of ten, about a quarter of `range`.
double TickStep(double range)
{
    const double power = std::pow(10.0, std::floor(std::log10(range / 4)));
    for (const double k : {1.0, 2.0, 5.0})
        if (k * power >= range / 4)
            return k * power;
    return 10 * power;
}

// The small truss beside a strip, at the top of its key, drawn once for every strip: each
// member's (x1, y1, x2, y2) and the grey lines of all of them; empty where it cannot be drawn.
struct KeyTruss {
    std::vector<std::array<double, 4>> members;
    std::string lines;
};

KeyTruss MakeKey(const Influence& f)
{
    KeyTruss key;
    double x0 = HUGE_VAL, x1 = -HUGE_VAL, y0 = HUGE_VAL, y1 = -HUGE_VAL;
    for (const auto& [x, y] : f.nodes) {
        x0 = std::fmin(x0, x);
        x1 = std::fmax(x1, x);
        y0 = std::fmin(y0, y);
        y1 = std::fmax(y1, y);
    }
    const double w = x1 - x0, h = y1 - y0;
    if (!std::isfinite(w) || !std::isfinite(h) || !(std::fmax(w, h) > 0))
        return key;
    const double k = std::fmin(w > 0 ? KeyWidth / w : HUGE_VAL, h > 0 ? KeyHeight / h : HUGE_VAL);
    if (!std::isfinite(k) || !(k > 0))
        return key;
    const double left = KeyLeft + (KeyWidth - k * w) / 2, bottom = (KeyHeight + k * h) / 2;
    for (const auto& [a, b] : f.ends) {
        const auto& [ax, ay] = f.nodes[static_cast<size_t>(a)];
        const auto& [bx, by] = f.nodes[static_cast<size_t>(b)];
        key.members.push_back({left + k * (ax - x0), bottom - k * (ay - y0), left + k * (bx - x0),
                               bottom - k * (by - y0)});
        const std::array<double, 4>& e = key.members.back();
        key.lines += LineAt(e[0], e[1], e[2], e[3], KeyColour, 0.2);
    }
    return key;
}

// What every strip shares: the path across the page, one scale for the ordinates, and how
// the ordinates are written.
struct Frame {
    const Influence& f;
    double width;    // of the page's text area
    double plotLeft; // the ordinate axis
    double along;    // millimetres per unit of distance along the path
    double scale;    // millimetres per unit of ordinate, the same in every strip
    double step;     // between two ticks of the ordinate axis
    bool upright;    // the ordinates written across (true) or up the page
    double room;     // that the ordinates take above or below the line
    KeyTruss key;    // the small truss beside each strip
    double X(size_t i) const { return plotLeft + 2 + f.position[i] * along; }
};

Frame MakeFrame(const Influence& f, double width)
{
    Frame s{f, width, KeyLeft + KeyWidth + AxisGap, 0, 0, 1, true, 0, MakeKey(f)};
    const double plot = width - Right - s.plotLeft - 2;
    s.along =
        f.position.back() > 0 && std::isfinite(f.position.back()) ? plot / f.position.back() : 0;
    double range = 0;
    for (const int m : f.drawn) {
        const size_t member = static_cast<size_t>(m);
        if (!Drawable(f, member))
            continue;
        double max = 0, min = 0;
        for (const std::vector<double>& at : f.forces) {
            max = std::fmax(max, at[member]);
            min = std::fmin(min, at[member]);
        }
        range = std::isfinite(max - min) ? std::fmax(range, max - min) : range;
    }
    if (range > 0) {
        s.scale = LargestPlot / range;
        s.step = TickStep(range);
    }
    double closest = plot;
    for (size_t i = 1; i < f.path.size(); i++)
        closest = std::fmin(closest, s.X(i) - s.X(i - 1));
    const double text = 0.62 * OrdinateSize * static_cast<double>(WidestOrdinate(f));
    s.upright = closest >= text + 0.6;
    s.room = s.upright ? 1.4 * OrdinateSize : text + 1;
    return s;
}

// How high a member's strip is drawn: its ordinates at the one scale with room for their
// texts, and never less than its key and name take.
struct StripSize {
    double max = 0, min = 0; // its largest and smallest ordinate
    bool drawable = true;
    double above = 0, height = 0; // from its top to its baseline, and in all
};

StripSize SizeOf(const Frame& s, size_t member)
{
    StripSize z;
    z.drawable = Drawable(s.f, member);
    for (const std::vector<double>& at : s.f.forces)
        if (z.drawable) {
            z.max = std::fmax(z.max, at[member]);
            z.min = std::fmin(z.min, at[member]);
        }
    bool below = false;
    for (const std::vector<double>& at : s.f.forces)
        below = below || at[member] < 0;
    z.above = z.max * s.scale + s.room + 1;
    const double under = -z.min * s.scale + (below ? s.room + 1 : 1);
    z.height = std::fmax(z.above + under, KeyTop + KeyHeight + 1);
    return z;
}

// The key of one strip, `top` down the page: the truss, its member drawn heavy over it.
std::string Key(const KeyTruss& key, size_t member, double top)
{
    if (key.members.empty())
        return "";
    const std::array<double, 4>& e = key.members[member];
    return "<g class=\"key\" transform=\"translate(0 " + Mm(top) + ")\">\n" + key.lines +
           LineAt(e[0], e[1], e[2], e[3], LineColour, 0.7,
                  " class=\"key-member\" stroke-linecap=\"round\"") +
           "</g>\n";
}

// The part of the line on one side of the baseline, closed along it: positive (side 1) or
// negative (side -1), with the points where the line crosses the baseline.
std::string Area(const Frame& s, size_t member, double base, int side, const std::string& fill,
                 const char* name)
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
        points.emplace_back(s.X(i), base - value(i) * s.scale);
    }
    points.emplace_back(s.X(s.f.path.size() - 1), base);
    return "<polygon class=\"" + std::string(name) + "\" points=\"" + Points(points) + "\" " +
           fill + " stroke=\"none\"/>\n";
}

// The ordinate axis of a strip: a tick at every step within its ordinates, 0 always.
std::string OrdinateAxis(const Frame& s, const StripSize& z, double base)
{
    const double x = s.plotLeft;
    const long first = std::lround(std::floor(z.min / s.step + 1e-9));
    const long last = std::lround(std::ceil(z.max / s.step - 1e-9));
    std::string svg = "<g class=\"ordinate-axis\">\n";
    svg += LineAt(x, base - static_cast<double>(last) * s.step * s.scale, x,
                  base - static_cast<double>(first) * s.step * s.scale, BaselineColour, 0.25);
    for (long k = first; k <= last; k++) {
        const double v = static_cast<double>(k) * s.step, y = base - v * s.scale;
        svg += LineAt(x - 0.8, y, x, y, BaselineColour, 0.25);
        svg += TextAt(x - 1.1, y + 0.35 * SmallSize, SmallSize, "end", G(v, 6),
                      " class=\"tick\" fill=\"#505050\"");
    }
    svg += "</g>\n";
    return svg;
}

// The ordinate at a path node, beside the line: above it for a force of 0 or more, below for
// less, across the page where there is room, else up it.
std::string Ordinate(const Frame& s, size_t i, double v, double base, int member)
{
    const double x = s.X(i), y = base - v * s.scale;
    const bool up = v >= 0;
    const std::string data = " class=\"ordinate\" data-member=\"" + std::to_string(member) +
                             "\" data-node=\"" + std::to_string(s.f.path[i]) + "\" fill=\"" +
                             (v > 0   ? "#1a4aa8"
                              : v < 0 ? "#b0241a"
                                      : "#505050") +
                             "\"";
    const std::string halo = " fill=\"#fff\" stroke=\"#fff\" stroke-width=\"0.5\"";
    const std::string value = Value(v);
    if (s.upright) {
        const double ty = up ? y - 0.5 : y + 0.5 + 0.75 * OrdinateSize;
        return TextAt(x, ty, OrdinateSize, "middle", value, halo) +
               TextAt(x, ty, OrdinateSize, "middle", value, data);
    }
    const double tx = x + 0.35 * OrdinateSize, ty = up ? y - 0.6 : y + 0.6;
    const auto text = [&](const std::string& extra) {
        return "<text x=\"" + Mm(tx) + "\" y=\"" + Mm(ty) + "\" font-size=\"" + Mm(OrdinateSize) +
               "\" text-anchor=\"" + (up ? "start" : "end") + "\" transform=\"rotate(-90 " +
               Mm(tx) + " " + Mm(ty) + ")\"" + extra + ">" + XmlText(value) + "</text>\n";
    };
    return text(halo) + text(data);
}

// Small open circles where the line crosses its baseline: between two path nodes of opposite
// signs, or at a node of 0 between them.
std::string ZeroCrossings(const Frame& s, size_t member, double base)
{
    const Influence& f = s.f;
    std::string svg;
    const auto mark = [&](double x) {
        svg += "<circle class=\"zero-crossing\" cx=\"" + Mm(x) + "\" cy=\"" + Mm(base) +
               "\" r=\"0.7\" fill=\"#fff\" stroke=\"" + LineColour + "\" stroke-width=\"0.3\"/>\n";
    };
    for (size_t i = 1; i < f.path.size(); i++) {
        const double a = f.forces[i - 1][member], b = f.forces[i][member];
        if ((a > 0 && b < 0) || (a < 0 && b > 0))
            mark(s.X(i - 1) + a / (a - b) * (s.X(i) - s.X(i - 1)));
        if (i + 1 < f.path.size() && b == 0) {
            const double c = f.forces[i + 1][member];
            if ((a > 0 && c < 0) || (a < 0 && c > 0))
                mark(s.X(i));
        }
    }
    return svg;
}

std::string MemberStrip(const Frame& s, size_t member, double top, const StripSize& z)
{
    const Influence& f = s.f;
    const int m = static_cast<int>(member);
    std::string svg = "<g class=\"influence\" data-member=\"" + std::to_string(m) + "\">\n";
    svg += TextAt(KeyLeft, top + TextSize, TextSize, "start", "member " + std::to_string(m),
                  " font-weight=\"bold\"");
    svg += TextAt(KeyLeft, top + TextSize + 1.3 * SmallSize, SmallSize, "start",
                  "nodes " + std::to_string(f.ends[member].first) + "\u2013" +
                      std::to_string(f.ends[member].second),
                  " fill=\"#505050\"");
    svg += Key(s.key, member, top + KeyTop);
    const double base = top + z.above;
    if (!z.drawable) {
        svg += TextAt(s.plotLeft + 2, top + 2 * TextSize, SmallSize, "start",
                      "its force is not a number with the load at some path node: not drawn",
                      " fill=\"#505050\"");
        svg += "</g>\n";
        return svg;
    }
    svg += Area(s, member, base, 1,
                std::string("fill=\"") + TensionColour + "\" fill-opacity=\"0.3\"", "positive");
    svg += Area(s, member, base, -1, "fill=\"url(#hatch)\"", "negative");
    svg += LineAt(s.X(0), base, s.X(f.path.size() - 1), base, BaselineColour, 0.3,
                  " class=\"baseline\"");
    for (size_t i = 0; i < f.path.size(); i++)
        svg += LineAt(s.X(i), base - 0.6, s.X(i), base + 0.6, BaselineColour, 0.25);
    if (s.step > 0 && s.scale > 0)
        svg += OrdinateAxis(s, z, base);
    std::vector<std::pair<double, double>> line;
    for (size_t i = 0; i < f.path.size(); i++)
        line.emplace_back(s.X(i), base - f.forces[i][member] * s.scale);
    svg += "<polyline class=\"line\" points=\"" + Points(line) + "\" fill=\"none\" stroke=\"" +
           LineColour + "\" stroke-width=\"0.45\" stroke-linejoin=\"round\"/>\n";
    svg += ZeroCrossings(s, member, base);
    for (size_t i = 0; i < f.path.size(); i++)
        svg += Ordinate(s, i, f.forces[i][member], base, m);
    svg += "</g>\n";
    return svg;
}

// The node numbers under the last strip, as many as fit apart, the ends always.
std::string Axis(const Frame& s, double y, const std::string& unit)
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
    svg += TextAt(KeyLeft, y, SmallSize, "start", "path node");
    svg += TextAt(KeyLeft, y + 1.5 * SmallSize, SmallSize, "start", "along the path" + unit);
    svg += TextAt(s.X(0), y + 1.5 * SmallSize, SmallSize, "middle", "0");
    svg += TextAt(s.X(end), y + 1.5 * SmallSize, SmallSize, "middle", G(f.position[end], 6));
    return svg;
}

std::string Swatch(double x, double y, const std::string& fill, const char* colour,
                   const std::string& text)
{
    return "<rect x=\"" + Mm(x) + "\" y=\"" + Mm(y - 2.2) + "\" width=\"4\" height=\"2.6\" " +
           fill + " stroke=\"" + colour + "\" stroke-width=\"0.2\"/>\n" +
           TextAt(x + 5, y, TextSize, "start", text);
}

// The title and legend of a page, and the pattern of the negative areas: hatched, so that a
// greyscale print still tells them from the positive.
std::string PageHeader(const Frame& s, const std::string& folder, size_t page, size_t pages)
{
    const Influence& f = s.f;
    std::string svg = "<defs><pattern id=\"hatch\" patternUnits=\"userSpaceOnUse\" width=\"1.2\" "
                      "height=\"1.2\" patternTransform=\"rotate(45)\"><rect width=\"1.2\" "
                      "height=\"1.2\" fill=\"" +
                      std::string(CompressionColour) + "\" fill-opacity=\"0.15\"/>" +
                      "<line x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1.2\" stroke=\"" + CompressionColour +
                      "\" stroke-width=\"0.4\"/></pattern></defs>\n";
    const std::string of =
        pages > 1 ? " (page " + std::to_string(page + 1) + " of " + std::to_string(pages) + ")"
                  : "";
    const size_t room = static_cast<size_t>(s.width / (0.62 * TitleSize)) - of.size();
    svg += TextAt(
        KeyLeft, 5.5, TitleSize, "start",
        Shortened(FolderName(folder) + ": influence lines along the path " + f.pathText, room) + of,
        " font-weight=\"bold\"");
    const std::string load = G(f.load, 6) + " in " + DirectionName(f.direction);
    svg += Swatch(KeyLeft, 11.5, std::string("fill=\"") + TensionColour + "\" fill-opacity=\"0.3\"",
                  TensionColour, "tension +");
    svg +=
        Swatch(KeyLeft + 24, 11.5, "fill=\"url(#hatch)\"", CompressionColour, "compression \u2212");
    svg += "<circle cx=\"" + Mm(KeyLeft + 56) + "\" cy=\"" + Mm(10.6) +
           "\" r=\"0.7\" fill=\"#fff\" stroke=\"" + LineColour + "\" stroke-width=\"0.3\"/>\n";
    svg += TextAt(KeyLeft + 58, 11.5, TextSize, "start", "zero crossing");
    svg += TextAt(KeyLeft, 16, TextSize, "start",
                  "the member's force for a unit load of " + load +
                      " at each path node, straight between them; one scale for every strip");
    return svg;
}

} // namespace

std::vector<std::string> InfluencePages(const Influence& f, const std::string& folder,
                                        const Units& units, const Page& page)
{
    const Frame s = MakeFrame(f, page.width);
    // The strips in order, as many to a page as its height holds (one at least).
    std::vector<std::vector<size_t>> pages{{}};
    double used = Header;
    for (size_t k = 0; k < f.drawn.size(); k++) {
        const double height = SizeOf(s, static_cast<size_t>(f.drawn[k])).height + StripGap;
        if (!pages.back().empty() && used + height + Footer > page.height) {
            pages.emplace_back();
            used = Header;
        }
        pages.back().push_back(k);
        used += height;
    }
    std::vector<std::string> documents;
    for (size_t p = 0; p < pages.size(); p++) {
        std::string strips;
        double top = Header;
        for (const size_t k : pages[p]) {
            const size_t member = static_cast<size_t>(f.drawn[k]);
            const StripSize z = SizeOf(s, member);
            strips += MemberStrip(s, member, top, z);
            top += z.height + StripGap;
        }
        const double height = top - StripGap + 4 + Footer;
        std::string svg = SvgOpening(Mm(page.width) + "mm", Mm(height) + "mm",
                                     "0 0 " + Mm(page.width) + " " + Mm(height),
                                     "planetruss-report: influence lines, " + FolderName(folder));
        svg += PageHeader(s, folder, p, pages.size());
        svg += strips; // the strips are most of the page
        svg += Axis(s, top - StripGap + 4 + SmallSize, UnitSuffix(units, "length"));
        svg += "</svg>\n";
        documents.push_back(std::move(svg));
    }
    return documents;
}
