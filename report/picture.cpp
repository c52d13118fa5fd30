#include "picture.h"

#include "output_file.h"
#include "texts.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>

namespace {

// Sizes in pixels of the picture at its natural width, which rsvg-convert -w 1600 keeps.
constexpr double Width = 1600;
constexpr double Margin = 150;          // around the truss, room for arrows and supports
constexpr double MaxTrussHeight = 1000; // a tall truss is scaled to fit this
constexpr double TitleSize = 22, HeadingSize = 16, LegendSize = 15;
constexpr double TitleBaseline = 36, HeadingBaseline = 64, LegendTop = 84, LegendRow = 28;
constexpr size_t HeadingLength = 150; // characters that fit across
constexpr double ArrowLength = 64, HeadLength = 13, HeadHalfWidth = 5;
constexpr double SupportSize = 26;
constexpr double NodeRadius = 4;
constexpr double Pi = 3.14159265358979323846;

// A force below this fraction of the largest is drawn as zero.
constexpr double ZeroForce = 1e-6;

const char* const TensionColour = "#1f5bd6";
const char* const CompressionColour = "#d62d20";
const char* const ZeroColour = "#8c8c8c";
const char* const UndeflectedColour = "#b8b8b8";
const char* const LoadColour = "#202020";
const char* const ReactionColour = "#1a8c3a";
const char* const MechanismColour = "#8e44ad";
const char* const SupportColour = "#404040";
const char* const MemberNumberColour = "#505050";

struct Pt {
    double x, y;
};

Pt operator+(Pt a, Pt b) { return {a.x + b.x, a.y + b.y}; }
Pt operator-(Pt a, Pt b) { return {a.x - b.x, a.y - b.y}; }
Pt operator*(double k, Pt a) { return {k * a.x, k * a.y}; }
double Dot(Pt a, Pt b) { return a.x * b.x + a.y * b.y; }
double Length(Pt a) { return std::hypot(a.x, a.y); }
Pt Unit(Pt a)
{
    const double l = Length(a);
    return l > 0 ? (1 / l) * a : Pt{1, 0};
}
Pt Normal(Pt u) { return {-u.y, u.x}; }

// A rectangle at any angle: its centre, the unit vector along it, its half length and height.
struct Box {
    Pt c, u;
    double hw, hh;
};

// Separating axes: two rectangles are apart when some edge direction of one separates them.
bool Overlap(const Box& a, const Box& b)
{
    for (const Pt axis : {a.u, Normal(a.u), b.u, Normal(b.u)}) {
        const double ra =
            a.hw * std::fabs(Dot(a.u, axis)) + a.hh * std::fabs(Dot(Normal(a.u), axis));
        const double rb =
            b.hw * std::fabs(Dot(b.u, axis)) + b.hh * std::fabs(Dot(Normal(b.u), axis));
        if (std::fabs(Dot(b.c - a.c, axis)) > ra + rb)
            return false;
    }
    return true;
}

// Approximate advance of a text in DejaVu Sans, a little generous for narrower fonts.
double TextWidth(const std::string& text, double size, bool bold = false)
{
    double em = 0;
    for (const char c : text)
        em += std::strchr(".,:;!| ", c) != nullptr ? 0.34 : std::strchr("-()[]", c) ? 0.40 : 0.64;
    return em * size * (bold ? 1.1 : 1.0);
}

std::string Px(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", v);
    std::string s = text;
    while (s.back() == '0')
        s.pop_back();
    if (s.back() == '.')
        s.pop_back();
    return s == "-0" ? "0" : s;
}

std::string Attr(const char* name, double v)
{
    return std::string(" ") + name + "=\"" + Px(v) + "\"";
}

// A value with 4 significant digits and a short exponent: "1.133", "-6.009", "2.5e-05" → "2.5e-5".
std::string Short(double value)
{
    std::string s = G(value, 4);
    const size_t e = s.find('e');
    if (e == std::string::npos)
        return s;
    std::string mantissa = s.substr(0, e), exponent = s.substr(e + 1);
    const bool negative = exponent[0] == '-';
    exponent.erase(0, 1);
    while (exponent.size() > 1 && exponent[0] == '0')
        exponent.erase(0, 1);
    return mantissa + "e" + (negative ? "-" : "") + exponent;
}

// The picture as it is built: the SVG body, and what already takes room, so that labels can be
// placed where they are readable.
struct Scene {
    std::string svg;
    std::vector<Box> taken;     // labels, arrows, supports, node circles
    std::vector<Box> bars;      // the drawn members, as thin rectangles
    std::vector<int> barMember; // the member of each bar
    double height = 0;
    int dropped = 0; // labels left out for want of room

    // Inside the picture and clear of everything taken; with `strict`, clear of every member but
    // `own` too.
    bool Free(const Box& b, int own, bool strict) const
    {
        const double ex = b.hw * std::fabs(b.u.x) + b.hh * std::fabs(b.u.y);
        const double ey = b.hw * std::fabs(b.u.y) + b.hh * std::fabs(b.u.x);
        if (b.c.x - ex < 2 || b.c.x + ex > Width - 2 || b.c.y - ey < 2 || b.c.y + ey > height - 2)
            return false;
        for (const Box& t : taken)
            if (Overlap(b, t))
                return false;
        if (strict)
            for (size_t i = 0; i < bars.size(); i++)
                if (barMember[i] != own && Overlap(b, bars[i]))
                    return false;
        return true;
    }
};

// Where the model goes in the picture: x to the right, y up, the same scale on both axes.
struct View {
    double minx = 0, maxy = 0, scale = 1, left = 0, top = 0;
    Pt operator()(double x, double y) const
    {
        return {left + scale * (x - minx), top + scale * (maxy - y)};
    }
};

// The drawn positions of the nodes: moved by the displacements, or a mechanism's motion, times
// the magnification.
std::vector<double> Motion(const Results& r)
{
    std::vector<double> u(2 * r.nodes.size(), 0.0);
    if (r.mechanism)
        for (size_t dof = 0; dof < u.size() && dof < r.mode.size(); dof++)
            u[dof] = std::isfinite(r.mode[dof]) ? r.mode[dof] : 0;
    else if (r.finite)
        for (const NodeResult& n : r.nodes) {
            u[2 * n.node] = n.ux;
            u[2 * n.node + 1] = n.uy;
        }
    return u;
}

struct Drawing {
    const Results& r;
    const PictureInfo& picture;
    std::vector<double> motion;
    View view;
    std::vector<Pt> at, moved; // nodes undeflected and drawn, in pixels
    Pt middle{0, 0};           // the centre of the drawn nodes
    double labelSize = 14;
    double top = 0;
    double largestForce = 0;
    Scene scene;
};

double Size(const Results& r)
{
    if (r.nodes.empty())
        return 0;
    double x0 = r.nodes[0].x, x1 = x0, y0 = r.nodes[0].y, y1 = y0;
    for (const NodeResult& n : r.nodes) {
        x0 = std::min(x0, n.x);
        x1 = std::max(x1, n.x);
        y0 = std::min(y0, n.y);
        y1 = std::max(y1, n.y);
    }
    return std::max(x1 - x0, y1 - y0);
}

// Label size from the members' drawn lengths: the median member should hold its label.
double LabelSize(const Drawing& d)
{
    std::vector<double> lengths;
    for (const MemberResult& m : d.r.members)
        lengths.push_back(Length(d.at[m.end[1]] - d.at[m.end[0]]));
    if (lengths.empty())
        return 14;
    const auto middle = lengths.begin() + static_cast<std::ptrdiff_t>(lengths.size() / 2);
    std::nth_element(lengths.begin(), middle, lengths.end());
    return std::clamp(*middle / 6, 9.0, 14.0);
}

void Place(Drawing& d)
{
    const std::vector<double>& u = d.motion;
    const double k = d.picture.magnification;
    double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    bool first = true;
    for (size_t n = 0; n < d.r.nodes.size(); n++) {
        const NodeResult& node = d.r.nodes[n];
        for (const Pt p :
             {Pt{node.x, node.y}, Pt{node.x + k * u[2 * n], node.y + k * u[2 * n + 1]}}) {
            if (!std::isfinite(p.x) || !std::isfinite(p.y))
                continue;
            x0 = first ? p.x : std::min(x0, p.x);
            x1 = first ? p.x : std::max(x1, p.x);
            y0 = first ? p.y : std::min(y0, p.y);
            y1 = first ? p.y : std::max(y1, p.y);
            first = false;
        }
    }
    const double w = x1 - x0, h = y1 - y0, room = Width - 2 * Margin;
    double scale = 1;
    if (w > 0 || h > 0)
        scale = std::min(w > 0 ? room / w : HUGE_VAL, h > 0 ? MaxTrussHeight / h : HUGE_VAL);
    d.top = LegendTop + 2 * LegendRow;
    d.view = {x0, y1, scale, Margin + (room - scale * w) / 2, d.top + Margin};
    d.scene.height = d.view.top + scale * h + Margin;
    for (size_t n = 0; n < d.r.nodes.size(); n++) {
        const NodeResult& node = d.r.nodes[n];
        d.at.push_back(d.view(node.x, node.y));
        const Pt m = d.view(node.x + k * u[2 * n], node.y + k * u[2 * n + 1]);
        d.moved.push_back(std::isfinite(m.x) && std::isfinite(m.y) ? m : d.at.back());
    }
    for (const Pt m : d.moved)
        d.middle = d.middle + (1.0 / static_cast<double>(d.moved.size())) * m;
    d.labelSize = LabelSize(d);
}

void Line(std::string& svg, Pt p, Pt q, const char* colour, double width, const char* extra = "")
{
    svg += "<line" + Attr("x1", p.x) + Attr("y1", p.y) + Attr("x2", q.x) + Attr("y2", q.y) +
           " stroke=\"" + colour + "\"" + Attr("stroke-width", width) + extra + "/>\n";
}

void Polygon(std::string& svg, const std::vector<Pt>& points, const char* fill, const char* stroke)
{
    svg += "<polygon points=\"";
    for (const Pt p : points)
        svg += Px(p.x) + "," + Px(p.y) + " ";
    svg.pop_back();
    svg +=
        std::string("\" fill=\"") + fill + "\" stroke=\"" + stroke + "\" stroke-width=\"1.5\"/>\n";
}

// A label: its text and how it is drawn.
struct Text {
    std::string text;
    double size;
    const char* colour;
    bool bold = false;
    bool boxed = false; // in a thin frame, as member numbers are
};

// Text centred on `c`, along direction `u`, on a white halo so that it reads over lines, or in
// a white frame. The halo is a second copy drawn first: SVG 1.1 has no paint order.
void Label(Scene& scene, Pt c, Pt u, const Text& t, const Box& box)
{
    const double angle = std::atan2(u.y, u.x) * 180 / Pi;
    const std::string text = XmlText(t.text);
    std::string& svg = scene.svg;
    svg += "<g" + Attr("font-size", t.size) + " text-anchor=\"middle\"" +
           (t.bold ? " font-weight=\"bold\"" : "") + (t.boxed ? " class=\"member-number\"" : "") +
           " transform=\"translate(" + Px(c.x) + " " + Px(c.y) + ")" +
           (angle != 0 ? " rotate(" + Px(angle) + ")" : "") + "\">";
    const std::string y = Attr("y", 0.36 * t.size);
    if (t.boxed)
        svg += "<rect" + Attr("x", -box.hw) + Attr("y", -box.hh) + Attr("width", 2 * box.hw) +
               Attr("height", 2 * box.hh) + " fill=\"#fff\" stroke=\"" + t.colour +
               "\" stroke-width=\"0.8\"/>";
    else
        svg += "<text" + y + " fill=\"#fff\" stroke=\"#fff\" stroke-width=\"3\" " +
               "stroke-linejoin=\"round\">" + text + "</text>";
    svg += "<text" + y + " fill=\"" + t.colour + "\">" + text + "</text></g>\n";
}

Box TextBox(Pt c, Pt u, const Text& t)
{
    return {c, u, TextWidth(t.text, t.size, t.bold) / 2 + 2, 0.5 * t.size + 1.5};
}

// The label at the first of the candidate centres where it fits, clear of the members if it
// can be; with `always` at the first centre where it fits nowhere, else left out.
void PlaceLabel(Scene& scene, const std::vector<Pt>& centres, Pt u, int own, const Text& t,
                bool always = false)
{
    for (const bool strict : {true, false})
        for (const Pt c : centres) {
            const Box b = TextBox(c, u, t);
            if (!scene.Free(b, own, strict))
                continue;
            scene.taken.push_back(b);
            Label(scene, c, u, t, b);
            return;
        }
    if (always && !centres.empty()) {
        const Box b = TextBox(centres[0], u, t);
        scene.taken.push_back(b);
        Label(scene, centres[0], u, t, b);
        return;
    }
    scene.dropped++;
}

// Direction of a degree of freedom in the picture, where y runs down.
Pt Axis(int direction) { return direction == 0 ? Pt{1, 0} : Pt{0, -1}; }

// A member leaving a node at more than 60° from a direction is not in its way.
constexpr double SlantFree = 0.5;

// How much a direction out of a node is in the way of the members there and the members near it:
// lower is freer.
double Crowding(const Drawing& d, int node, Pt out, double reach)
{
    const Pt p = d.moved[node];
    double crowding = 0;
    for (const MemberResult& m : d.r.members)
        for (int e = 0; e <= 1; e++)
            if (m.end[e] == node && m.end[1 - e] != node)
                crowding =
                    std::max(crowding, Dot(Unit(d.moved[m.end[1 - e]] - p), out) - SlantFree);
    const Box reachBox{p + (reach / 2 + NodeRadius + 2) * out, out, reach / 2, 3};
    for (size_t i = 0; i < d.scene.bars.size(); i++) {
        const MemberResult& m = d.r.members[d.scene.barMember[i]];
        if (m.end[0] != node && m.end[1] != node && Overlap(reachBox, d.scene.bars[i]))
            crowding += 2;
    }
    for (const Box& t : d.scene.taken)
        if (Overlap(reachBox, t))
            crowding += 1;
    return crowding;
}

// The freer of the two sides of a node along an axis; `axis` wins a tie.
Pt FreeSide(const Drawing& d, int node, Pt axis, double reach)
{
    const double plus = Crowding(d, node, axis, reach), minus = Crowding(d, node, -1 * axis, reach);
    return minus < plus - 1e-9 ? -1 * axis : axis;
}

// 1 for tension, -1 for compression, 0 for about zero or not a number.
int Sense(const Drawing& d, double force)
{
    if (!(std::fabs(force) > ZeroForce * d.largestForce))
        return 0;
    return force > 0 ? 1 : -1;
}

const char* ForceColour(const Drawing& d, double force)
{
    const int sense = Sense(d, force);
    return sense > 0 ? TensionColour : sense < 0 ? CompressionColour : ZeroColour;
}

const char* ForceClass(const Drawing& d, double force)
{
    const int sense = Sense(d, force);
    return sense > 0 ? "tension" : sense < 0 ? "compression" : "zero";
}

double ForceWidth(const Drawing& d, double force)
{
    return Sense(d, force) == 0 ? 2 : 2 + 6 * std::fabs(force) / d.largestForce;
}

void DrawUndeflected(Drawing& d)
{
    d.scene.svg += "<g id=\"undeflected\">\n";
    for (const MemberResult& m : d.r.members)
        Line(d.scene.svg, d.at[m.end[0]], d.at[m.end[1]], UndeflectedColour, 1.2);
    d.scene.svg += "</g>\n";
}

// The members on the drawn shape: coloured and widened by their forces, or in one colour for a
// mechanism's motion.
void DrawMembers(Drawing& d)
{
    d.scene.svg += "<g id=\"members\" stroke-linecap=\"round\">\n";
    for (const MemberResult& m : d.r.members) {
        const Pt p = d.moved[m.end[0]], q = d.moved[m.end[1]];
        const double width = d.r.mechanism ? 2.5 : ForceWidth(d, m.force);
        const char* colour = d.r.mechanism ? MechanismColour : ForceColour(d, m.force);
        const std::string id = " id=\"member-" + std::to_string(m.member) + "\" class=\"" +
                               (d.r.mechanism ? "mechanism" : ForceClass(d, m.force)) + "\"";
        Line(d.scene.svg, p, q, colour, width, id.c_str());
        d.scene.bars.push_back({0.5 * (p + q), Unit(q - p), Length(q - p) / 2, width / 2 + 1});
        d.scene.barMember.push_back(m.member);
    }
    d.scene.svg += "</g>\n";
}

bool Moves(const Results& r, size_t node)
{
    for (const DofForce& move : r.moves)
        if (static_cast<size_t>(move.node) == node)
            return true;
    return false;
}

// Node circles, filled where a mechanism moves the node.
void DrawNodes(Drawing& d)
{
    d.scene.svg += "<g id=\"nodes\" fill=\"#fff\" stroke=\"#303030\" stroke-width=\"1.5\">\n";
    for (size_t n = 0; n < d.moved.size(); n++) {
        const Pt p = d.moved[n];
        d.scene.svg += "<circle id=\"node-" + std::to_string(n) + "\"" + Attr("cx", p.x) +
                       Attr("cy", p.y) + Attr("r", NodeRadius) +
                       (Moves(d.r, n) ? std::string(" fill=\"") + MechanismColour + "\"" : "") +
                       "/>\n";
        d.scene.taken.push_back({p, {1, 0}, NodeRadius + 1, NodeRadius + 1});
    }
    d.scene.svg += "</g>\n";
}

// A pin holds both directions, a roller one; each sits on the freer side of its node along the
// held direction (a pin: along y), its base across it.
void DrawSupport(Drawing& d, int node, std::vector<Pt>& outs)
{
    const NodeResult& n = d.r.nodes[node];
    const bool pin = n.fixed[0] && n.fixed[1];
    Pt axis = n.fixed[1] ? Pt{0, 1} : Pt{d.at[node].x < Width / 2 ? -1.0 : 1.0, 0};
    const Pt out = FreeSide(d, node, axis, 1.5 * SupportSize), side = Normal(out);
    const Pt p = d.moved[node], base = p + 0.8 * SupportSize * out;
    const double r = 0.13 * SupportSize;
    const Pt ground = pin ? base : base + 2 * r * out;
    std::string& svg = d.scene.svg;
    svg += std::string("<g class=\"support ") + (pin ? "pin" : "roller") + "\" id=\"support-" +
           std::to_string(node) + "\">\n";
    Polygon(svg, {p, base + 0.5 * SupportSize * side, base - 0.5 * SupportSize * side}, "#e4e4e4",
            SupportColour);
    if (!pin)
        for (const double k : {-0.28, 0.28}) {
            const Pt c = base + r * out + k * SupportSize * side;
            svg += "<circle" + Attr("cx", c.x) + Attr("cy", c.y) + Attr("r", r) +
                   " fill=\"#fff\" stroke=\"" + SupportColour + "\" stroke-width=\"1.5\"/>\n";
        }
    Line(svg, ground + 0.75 * SupportSize * side, ground - 0.75 * SupportSize * side, SupportColour,
         2);
    for (int i = 0; i < 6; i++) {
        const Pt g = ground + (0.75 - 0.3 * i) * SupportSize * side;
        Line(svg, g, g + 0.25 * SupportSize * (out - 1 * side), SupportColour, 1.2);
    }
    svg += "</g>\n";
    const double depth = Length(ground - p) + 0.25 * SupportSize;
    d.scene.taken.push_back({p + 0.5 * depth * out, side, 0.8 * SupportSize, 0.5 * depth});
    outs[node] = out;
}

// An arrow from tail to tip, its value beyond the end `far`, away from its node along `away`.
void Arrow(Drawing& d, Pt tail, Pt tip, const char* colour, const std::string& value, Pt far,
           Pt away, const char* kind)
{
    const Pt u = Unit(tip - tail), base = tip - HeadLength * u;
    std::string& svg = d.scene.svg;
    svg += std::string("<g class=\"") + kind + "\">\n";
    Line(svg, tail, base, colour, 2.5);
    Polygon(svg, {tip, base + HeadHalfWidth * Normal(u), base - HeadHalfWidth * Normal(u)}, colour,
            colour);
    svg += "</g>\n";
    d.scene.taken.push_back({0.5 * (tail + tip), u, Length(tip - tail) / 2, HeadHalfWidth + 1});
    const double size = d.labelSize;
    const double reach =
        std::fabs(away.x) * TextWidth(value, size) / 2 + std::fabs(away.y) * size / 2;
    PlaceLabel(d.scene, {far + (reach + 5) * away}, {1, 0}, -1, {value, size, colour}, true);
}

// A load arrow points at its node from the freer side, or away from it where that is freer.
void DrawLoad(Drawing& d, const DofForce& load, std::vector<Pt>& sides)
{
    const Pt p = d.moved[load.node];
    const Pt v = (load.force > 0 ? 1.0 : -1.0) * Axis(load.direction);
    const double gap = NodeRadius + 3, reach = ArrowLength + 2 * d.labelSize;
    const bool pull =
        Crowding(d, load.node, v, reach) < Crowding(d, load.node, -1 * v, reach) - 1e-9;
    const Pt side = pull ? v : -1 * v;
    const Pt nearEnd = p + gap * side, farEnd = p + (gap + ArrowLength) * side;
    const std::string value = Short(std::fabs(load.force));
    if (pull)
        Arrow(d, nearEnd, farEnd, LoadColour, value, farEnd, side, "load");
    else
        Arrow(d, farEnd, nearEnd, LoadColour, value, farEnd, side, "load");
    sides.push_back(side);
}

// A reaction arrow lies beyond its support symbol when the support holds that direction's
// axis, beside the node otherwise.
void DrawReaction(Drawing& d, const DofForce& reaction, Pt supportOut, std::vector<Pt>& sides)
{
    const Pt p = d.moved[reaction.node], axis = Axis(reaction.direction);
    const Pt v = (reaction.force > 0 ? 1.0 : -1.0) * axis;
    const bool beyondSupport = std::fabs(Dot(supportOut, axis)) > 0.5;
    const double reach = ArrowLength + 2 * d.labelSize;
    const Pt side = beyondSupport ? supportOut : FreeSide(d, reaction.node, -1 * v, reach);
    const double start = beyondSupport ? 1.3 * SupportSize : 0.6 * SupportSize;
    const Pt nearEnd = p + start * side, farEnd = p + (start + ArrowLength) * side;
    const std::string value = Short(std::fabs(reaction.force));
    if (Dot(v, side) > 0)
        Arrow(d, nearEnd, farEnd, ReactionColour, value, farEnd, side, "reaction");
    else
        Arrow(d, farEnd, nearEnd, ReactionColour, value, farEnd, side, "reaction");
    sides.push_back(side);
}

double LargestArrow(const Results& r)
{
    double largest = 0;
    for (const DofForce& f : r.loads)
        largest = std::fmax(largest, std::fabs(f.force));
    for (const DofForce& f : r.reactions)
        largest = std::fmax(largest, std::fabs(f.force));
    return largest;
}

// Supports, loads and reactions; the directions each node's drawings take, for its number.
std::vector<std::vector<Pt>> DrawSupportsAndArrows(Drawing& d)
{
    std::vector<Pt> outs(d.r.nodes.size(), Pt{0, 0});
    std::vector<std::vector<Pt>> sides(d.r.nodes.size());
    for (const NodeResult& n : d.r.nodes)
        if (n.fixed[0] || n.fixed[1]) {
            DrawSupport(d, n.node, outs);
            sides[n.node].push_back(outs[n.node]);
        }
    for (const DofForce& load : d.r.loads)
        DrawLoad(d, load, sides[load.node]);
    if (d.r.mechanism || !d.r.finite)
        return sides;
    const double largest = LargestArrow(d.r);
    for (const DofForce& reaction : d.r.reactions)
        if (std::fabs(reaction.force) > ZeroForce * largest)
            DrawReaction(d, reaction, outs[reaction.node], sides[reaction.node]);
    return sides;
}

// The node's number in the widest gap between the directions drawn from it, outwards first.
// `taken` holds the directions of its supports and arrows; its members are added here.
void NodeNumber(Drawing& d, int node, std::vector<Pt> taken)
{
    const Pt p = d.moved[node];
    for (const MemberResult& m : d.r.members)
        for (int e = 0; e <= 1; e++)
            if (m.end[e] == node && Length(d.moved[m.end[1 - e]] - p) > 0)
                taken.push_back(Unit(d.moved[m.end[1 - e]] - p));
    std::vector<double> angles;
    angles.reserve(taken.size());
    for (const Pt t : taken)
        angles.push_back(std::atan2(t.y, t.x));
    std::sort(angles.begin(), angles.end());
    // A gap that opens away from the node's members is worth more: between them go the forces.
    Pt inward{0, 0};
    for (const Pt t : taken)
        inward = inward + t;
    const Pt outward = Length(inward) > 1e-6 ? -1 * Unit(inward) : Unit(p - d.middle);
    double best = std::atan2(outward.y, outward.x), bestScore = 0;
    for (size_t i = 0; i < angles.size(); i++) {
        const double next = i + 1 < angles.size() ? angles[i + 1] : angles[0] + 2 * Pi;
        const double bisector = (angles[i] + next) / 2;
        const double score =
            (next - angles[i]) * (1 + 0.5 * Dot({std::cos(bisector), std::sin(bisector)}, outward));
        if (score > bestScore) {
            bestScore = score;
            best = bisector;
        }
    }
    const std::string text = std::to_string(node);
    const double size = d.labelSize, w = TextWidth(text, size, true) + 4;
    std::vector<Pt> centres;
    for (int k = 0; k < 16; k++) {
        const int step = (k + 1) / 2; // 0, -1, 1, -2, 2, ... sixteenths of a turn
        const double a = best + (k % 2 == 0 ? step : -step) * Pi / 8;
        const Pt u{std::cos(a), std::sin(a)};
        const double reach = NodeRadius + 3 + std::fabs(u.x) * w / 2 + std::fabs(u.y) * size / 2;
        centres.push_back(p + reach * u);
    }
    PlaceLabel(d.scene, centres, {1, 0}, -1, {text, size, "#000", true}, true);
}

// Text along a member reads from left to right, or upwards.
Pt Reading(Pt u) { return u.x < -1e-9 || (std::fabs(u.x) <= 1e-9 && u.y > 0) ? -1 * u : u; }

// Places beside a member's middle, or a third of the way from either end, on either side: the
// first side of each pair is `first`.
std::vector<Pt> Beside(const Drawing& d, const MemberResult& m, double offset, double first)
{
    const Pt p = d.moved[m.end[0]], q = d.moved[m.end[1]];
    const Pt n = Normal(Reading(Unit(q - p)));
    std::vector<Pt> centres;
    for (const double t : {0.5, 0.3, 0.7})
        for (const double s : {first, -first})
            centres.push_back(p + t * (q - p) + s * offset * n);
    return centres;
}

double BarHalfWidth(const Drawing& d, const MemberResult& m)
{
    return (d.r.mechanism ? 2.5 : ForceWidth(d, m.force)) / 2 + 2;
}

bool Visible(const Drawing& d, const MemberResult& m)
{
    return Length(d.moved[m.end[1]] - d.moved[m.end[0]]) >= 1;
}

Pt Along(const Drawing& d, const MemberResult& m)
{
    return Reading(Unit(d.moved[m.end[1]] - d.moved[m.end[0]]));
}

// The force beside the member's middle, on its upper or left side where there is room.
void ForceLabel(Drawing& d, const MemberResult& m)
{
    const bool zero = std::isfinite(m.force) && Sense(d, m.force) == 0;
    const char* colour = ForceColour(d, m.force);
    PlaceLabel(
        d.scene, Beside(d, m, BarHalfWidth(d, m) + 0.5 * d.labelSize + 1.5, -1), Along(d, m),
        m.member,
        {zero ? "0" : Short(m.force), d.labelSize, colour == ZeroColour ? "#606060" : colour});
}

// The member's number in its frame, on the side away from its force where there is room.
void MemberNumber(Drawing& d, const MemberResult& m, double size)
{
    PlaceLabel(d.scene, Beside(d, m, BarHalfWidth(d, m) + 0.5 * size + 2.5, 1), Along(d, m),
               m.member, {std::to_string(m.member), size, MemberNumberColour, false, true});
}

// Text starting at `at`, on its baseline.
void Words(std::string& svg, Pt at, const std::string& text, double size, const char* colour,
           bool bold = false)
{
    svg += "<text" + Attr("x", at.x) + Attr("y", at.y) + Attr("font-size", size) + " fill=\"" +
           colour + "\"" + (bold ? " font-weight=\"bold\"" : "") + ">" + XmlText(text) +
           "</text>\n";
}

std::string Extremes(const Results& r)
{
    const MemberResult *tension = nullptr, *compression = nullptr;
    for (const MemberResult& m : r.members) {
        if (m.force > 0 && (tension == nullptr || m.force > tension->force))
            tension = &m;
        if (m.force < 0 && (compression == nullptr || m.force < compression->force))
            compression = &m;
    }
    std::string line = tension == nullptr ? "no tension"
                                          : "largest tension " + Short(tension->force) +
                                                " (member " + std::to_string(tension->member) + ")";
    line += compression == nullptr ? ", no compression"
                                   : ", largest compression " + Short(compression->force) +
                                         " (member " + std::to_string(compression->member) + ")";
    const NodeResult* moved = nullptr;
    for (const NodeResult& n : r.nodes)
        if (moved == nullptr || std::hypot(n.ux, n.uy) > std::hypot(moved->ux, moved->uy))
            moved = &n;
    if (moved != nullptr)
        line += ", largest displacement " + Short(std::hypot(moved->ux, moved->uy)) + " (node " +
                std::to_string(moved->node) + ")";
    return line;
}

std::string Heading(const Results& r)
{
    if (r.mechanism) {
        std::string heading =
            "Mechanism: the structure moves without straining its members. Moving nodes: " +
            MovingNodes(r);
        if (heading.size() > HeadingLength) {
            heading.resize(heading.rfind("), ", HeadingLength - 30) + 1);
            heading += ", … (the report lists them all)";
        }
        return heading;
    }
    if (!r.finite)
        return "The results are not valid (see the warnings in the report); drawn undeflected";
    return "";
}

void Title(const Drawing& d, std::string& svg)
{
    const Results& r = d.r;
    Words(svg, {24, TitleBaseline},
          FolderName(r.folder) + ": " + Plural(r.nodes.size(), "node", "nodes") + ", " +
              Plural(r.members.size(), "member", "members") + ", " +
              Plural(r.loads.size(), "load", "loads") + ", " +
              Plural(r.reactions.size(), "restrained direction", "restrained directions"),
          TitleSize, "#000", true);
    if (!r.mechanism && r.finite)
        Words(svg, {24, HeadingBaseline}, Extremes(r), HeadingSize, "#000");
    else
        Words(svg, {24, HeadingBaseline}, Heading(r), HeadingSize,
              r.mechanism ? MechanismColour : CompressionColour, true);
}

// A legend entry: a swatch drawn by `swatch` at the pen, then its words; the pen moves on.
template <typename Swatch>
void Entry(std::string& svg, Pt& pen, double swatchWidth, const std::string& words, Swatch swatch)
{
    swatch(pen);
    Words(svg, {pen.x + swatchWidth + 6, pen.y}, words, LegendSize, "#202020");
    pen.x += swatchWidth + 6 + TextWidth(words, LegendSize) + 22;
}

void Legend(const Drawing& d, std::string& svg)
{
    Pt pen{24, LegendTop + LegendRow - 8};
    const auto bar = [&](const char* colour, double width) {
        return [&svg, colour, width](Pt at) {
            Line(svg, {at.x, at.y - 5}, {at.x + 30, at.y - 5}, colour, width);
        };
    };
    if (d.r.mechanism) {
        Entry(svg, pen, 30,
              "the mechanism's motion, drawn at 1/15 of the truss's size; moving nodes filled",
              bar(MechanismColour, 2.5));
    } else {
        Entry(svg, pen, 30, "tension", bar(TensionColour, 6));
        Entry(svg, pen, 30, "compression", bar(CompressionColour, 6));
        Entry(svg, pen, 30, "about zero", bar(ZeroColour, 2));
        Words(svg, pen, "(width grows with the force; labels give the force)", LegendSize,
              "#202020");
        pen.x += TextWidth("(width grows with the force; labels give the force)", LegendSize) + 22;
    }
    const std::string deflection = d.r.mechanism ? ""
                                   : d.picture.magnification > 0
                                       ? ", deflections \u00d7 " + G(d.picture.magnification, 6)
                                       : ", no deflection drawn";
    Entry(svg, pen, 30, "undeflected" + deflection, bar(UndeflectedColour, 1.2));
    pen = {24, LegendTop + 2 * LegendRow - 8};
    const auto arrow = [&svg](const char* colour) {
        return [&svg, colour](Pt at) {
            Line(svg, {at.x, at.y - 5}, {at.x + 20, at.y - 5}, colour, 2.5);
            Polygon(svg, {{at.x + 32, at.y - 5}, {at.x + 19, at.y}, {at.x + 19, at.y - 10}}, colour,
                    colour);
        };
    };
    Entry(svg, pen, 32, "load", arrow(LoadColour));
    if (!d.r.mechanism && d.r.finite)
        Entry(svg, pen, 32, "reaction", arrow(ReactionColour));
    Words(svg, pen, "(values are magnitudes)", LegendSize, "#202020");
    pen.x += TextWidth("(values are magnitudes)", LegendSize) + 22;
    Entry(svg, pen, 18, "member number", [&svg](Pt at) {
        svg += "<rect" + Attr("x", at.x) + Attr("y", at.y - 13) + Attr("width", 18) +
               Attr("height", 16) + " fill=\"#fff\" stroke=\"" + MemberNumberColour +
               "\" stroke-width=\"0.8\"/>";
        Words(svg, {at.x + 4.5, at.y}, "7", 13, MemberNumberColour);
    });
    Entry(svg, pen, 10, "node number",
          [&svg](Pt at) { Words(svg, at, "7", LegendSize, "#000", true); });
    if (d.scene.dropped > 0)
        Words(svg, pen,
              Plural(static_cast<size_t>(d.scene.dropped), "label", "labels") +
                  " left out for room: the text report has every value",
              LegendSize, CompressionColour);
}

// The largest forces are labelled first, so that where room runs out the small ones go.
std::vector<const MemberResult*> LabelOrder(const Results& r)
{
    std::vector<const MemberResult*> order;
    for (const MemberResult& m : r.members)
        order.push_back(&m);
    if (!r.mechanism)
        std::stable_sort(order.begin(), order.end(),
                         [](const MemberResult* a, const MemberResult* b) {
                             return std::fabs(a->force) > std::fabs(b->force);
                         });
    return order;
}

std::string Document(Drawing& d)
{
    Place(d);
    for (const MemberResult& m : d.r.members)
        d.largestForce = std::fmax(d.largestForce, std::fabs(m.force));
    DrawUndeflected(d);
    DrawMembers(d);
    DrawNodes(d);
    const std::vector<std::vector<Pt>> sides = DrawSupportsAndArrows(d);
    for (const NodeResult& n : d.r.nodes)
        NodeNumber(d, n.node, sides[n.node]);
    const std::vector<const MemberResult*> order = LabelOrder(d.r);
    if (!d.r.mechanism)
        for (const MemberResult* m : order)
            if (Visible(d, *m))
                ForceLabel(d, *m);
    for (const MemberResult* m : order)
        if (Visible(d, *m))
            MemberNumber(d, *m, 0.85 * d.labelSize);
    std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\"" +
                       Attr("width", Width) + Attr("height", d.scene.height) + " viewBox=\"0 0 " +
                       Px(Width) + " " + Px(d.scene.height) + "\"" +
                       " font-family=\"DejaVu Sans, Verdana, Arial, Helvetica, sans-serif\">\n" +
                       "<title>" + XmlText("planetruss-report: " + FolderName(d.r.folder)) +
                       "</title>\n" + "<rect width=\"100%\" height=\"100%\" fill=\"#fff\"/>\n";
    Title(d, head);
    Legend(d, head);
    return head + d.scene.svg + "</svg>\n";
}

} // namespace

double ChooseMagnification(const Results& r)
{
    double largest = 0;
    if (r.mechanism) {
        for (const double m : r.mode)
            largest = std::isfinite(m) ? std::fmax(largest, std::fabs(m)) : largest;
    } else if (r.finite) {
        for (const NodeResult& n : r.nodes)
            largest = std::fmax(largest, std::hypot(n.ux, n.uy));
    }
    const double size = Size(r);
    if (!(largest > 0) || !(size > 0))
        return 0;
    const double target = size / 15 / largest;
    const double power = std::pow(10.0, std::floor(std::log10(target)));
    double nice = power;
    for (const double step : {1.2, 1.5, 2.0, 2.5, 3.0, 4.0, 5.0, 6.0, 8.0, 10.0})
        if (step * power <= target * (1 + 1e-12))
            nice = step * power;
    return nice;
}

void WritePicture(const Results& r, const PictureInfo& picture)
{
    Drawing d{r, picture, Motion(r), {}, {}, {}, {0, 0}, 14, 0, 0, {}};
    const std::string svg = Document(d);
    ReplaceFile(picture.file, svg);
}
