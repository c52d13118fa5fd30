#include "picture.h"

#include "layout.h"
#include "picture_model.h"
#include "svg.h"
#include "texts.h"

#include <algorithm>
#include <cmath>

namespace {

// Sizes in user units of the viewBox, ten to the millimetre of the print.
constexpr double PerMm = 10;
constexpr double NarrowWidth = 1600;                  // a portrait page's text width
constexpr double WideWidths[] = {2400, 3200, 4000};   // tried in turn when labels do not fit
constexpr double MostWidth = 4000, MostHeight = 2770; // A3 landscape within its margins
constexpr int MostStrips = 6;
constexpr double TitleSize = 30, HeadingSize = 22, LegendSize = 21;
constexpr double LabelSize = 19, NumberSize = 18; // 5.4 pt and 5.1 pt
constexpr double HeaderHeight = 100, LegendRow = 34, LegendGap = 20;
constexpr double SideMargin = 220, StripMargin = 240; // room for arrows, supports and labels
constexpr double LongestMedianMember = 600;           // a tiny truss is drawn no larger
constexpr double ArrowShortest = 50, ArrowLongest = 120, ArrowDecades = 4;
constexpr double HeadLength = 18, HeadHalfWidth = 7, ArrowWidth = 4;
constexpr double NodeRadius = 6;
constexpr double SupportSmallest = 40, SupportLargest = 70;
constexpr double Pi = 3.14159265358979323846;

// A member whose force is below this fraction of the largest is drawn thin and grey.
constexpr double AboutZero = 0.01;

const char* const TensionColour = "#1f5bd6";
const char* const CompressionColour = "#d62d20";
const char* const ZeroColour = "#9a9a9a";
const char* const OverlayColour = "#303030";
const char* const LoadColour = "#202020";
const char* const ReactionColour = "#1a8c3a";
const char* const MechanismColour = "#8e44ad";
const char* const SupportColour = "#404040";
const char* const NumberColour = "#505050";

// Text along a member reads from left to right, or upwards.
Pt Reading(Pt u) { return u.x < -1e-9 || (std::fabs(u.x) <= 1e-9 && u.y > 0) ? -1 * u : u; }

// A strip of the picture: the part of the truss between two cuts, at x0 to x1 of the model.
struct Strip {
    double x0, x1;
    Pt origin; // where the model's (x0, top) is drawn
};

// What the picture is drawn at: its print width and the number of strips.
struct Plan {
    double width;
    int strips;
};

// One picture as it is laid out for a plan: what it draws, where each strip and node goes, what
// already takes room, and the SVG written so far.
struct Drawing {
    Drawing(const Results& r_, const PictureInfo& picture_, const NumberStyle& style_,
            const Model& model_, const Forces& forces_, const std::vector<bool>& governing_)
        : r(r_), picture(picture_), style(style_), model(model_), forces(forces_),
          governing(governing_)
    {
    }
    const Results& r;
    const PictureInfo& picture;
    const NumberStyle& style;
    const Model& model;
    const Forces& forces;
    const std::vector<bool>& governing;
    Plan plan{NarrowWidth, 1};
    double shrink = 1; // of the scale, where arrows or labels would run off the sides
    double scale = 1, height = 0, supportSize = SupportSmallest, legendTop = 0;
    std::vector<Strip> strips;
    std::vector<std::vector<Pt>> at;      // per strip, per node; drawn positions
    std::vector<std::vector<bool>> shown; // per strip, per node: drawn in that strip
    std::vector<int> memberStrip;         // the strip that draws each member
    std::vector<int> nodeStrip;           // the first strip that draws each node
    std::vector<Pt> supportOut;           // per node: the direction its support is drawn in
    std::vector<Pt> middles;              // per strip: the middle of its nodes
    Scene scene{1, 1};
    Canvas svg, labels;
    int dropped = 0, leftOut = 0;
};

// An envelope picture: each member with its governing tension and compression.
bool IsEnvelope(const Drawing& d) { return !d.picture.envelope.empty(); }

// Loads, reactions and the deflected shape belong to one set of results.
bool DrawsResults(const Drawing& d) { return !IsEnvelope(d); }

// Reactions only where the results are sound enough to have them.
bool DrawsReactions(const Drawing& d)
{
    return DrawsResults(d) && !d.r.mechanism && d.r.finite && d.forces.known;
}

double LegendHeight(const Drawing& d);

// Where each strip goes and the scale, for the plan.
void Arrange(Drawing& d)
{
    const Model& m = d.model;
    const std::vector<double> cuts = Cuts(d.r, m, d.plan.strips);
    double widest = 0;
    for (size_t i = 0; i + 1 < cuts.size(); i++)
        widest = std::max(widest, cuts[i + 1] - cuts[i]);
    const double depth = m.y1 - m.y0, k = d.plan.strips;
    const double legend = LegendHeight(d);
    std::vector<double> lengths;
    for (const MemberResult& mr : d.r.members)
        lengths.push_back(
            Length(m.at[static_cast<size_t>(mr.end[1])] - m.at[static_cast<size_t>(mr.end[0])]));
    const double median = Median(lengths);
    double scale = HUGE_VAL;
    if (widest > 0)
        scale = std::min(scale, (d.plan.width - 2 * SideMargin) / widest);
    if (depth > 0)
        scale = std::min(scale,
                         (MostHeight - HeaderHeight - legend - k * 2 * StripMargin) / (k * depth));
    if (median > 0)
        scale = std::min(scale, LongestMedianMember / median);
    d.scale = (std::isfinite(scale) && scale > 0 ? scale : 1) * d.shrink;
    d.supportSize = std::clamp(0.35 * median * d.scale, SupportSmallest, SupportLargest);
    const double band = d.scale * depth + 2 * StripMargin;
    const double left = (d.plan.width - d.scale * widest) / 2;
    d.strips.clear();
    for (size_t i = 0; i + 1 < cuts.size(); i++)
        d.strips.push_back({cuts[i],
                            cuts[i + 1],
                            {left, HeaderHeight + static_cast<double>(i) * band + StripMargin}});
    d.legendTop = HeaderHeight + k * band;
    d.height = d.legendTop + legend; // until the legend is drawn
    const size_t nodes = d.r.nodes.size();
    d.at.assign(d.strips.size(), std::vector<Pt>(nodes));
    d.shown.assign(d.strips.size(), std::vector<bool>(nodes, false));
    d.nodeStrip.assign(nodes, -1);
    const double tolerance = 1e-9 * (m.x1 - m.x0);
    for (size_t s = 0; s < d.strips.size(); s++) {
        const Strip& strip = d.strips[s];
        for (size_t n = 0; n < nodes; n++) {
            const Pt p = m.at[n];
            d.at[s][n] = strip.origin + d.scale * Pt{p.x - strip.x0, m.y1 - p.y};
            d.shown[s][n] = p.x >= strip.x0 - tolerance && p.x <= strip.x1 + tolerance;
            if (d.shown[s][n] && d.nodeStrip[n] < 0)
                d.nodeStrip[n] = static_cast<int>(s);
        }
    }
    d.middles.assign(d.strips.size(), Pt{0, 0});
    for (size_t s = 0; s < d.strips.size(); s++) {
        double count = 0;
        for (size_t n = 0; n < nodes; n++)
            if (d.shown[s][n]) {
                d.middles[s] = d.middles[s] + d.at[s][n];
                count++;
            }
        d.middles[s] = (1 / std::max(count, 1.0)) * d.middles[s];
    }
    d.memberStrip.clear();
    for (const MemberResult& mr : d.r.members) {
        const double middle =
            (m.at[static_cast<size_t>(mr.end[0])].x + m.at[static_cast<size_t>(mr.end[1])].x) / 2;
        int s = 0;
        while (s + 1 < static_cast<int>(d.strips.size()) &&
               middle >= d.strips[static_cast<size_t>(s)].x1)
            s++;
        d.memberStrip.push_back(s);
    }
    d.scene = Scene(d.plan.width, d.legendTop);
    d.svg.text.clear();
    d.labels.text.clear();
    d.dropped = d.leftOut = 0;
    d.supportOut.assign(nodes, Pt{0, 0});
}

// Where a member's end is drawn, in the strip that draws the member.
Pt End(const Drawing& d, const MemberResult& m, int end)
{
    const size_t s = static_cast<size_t>(d.memberStrip[static_cast<size_t>(m.member)]);
    return d.at[s][static_cast<size_t>(m.end[end])];
}

// 1 tension, -1 compression, 0 about zero, 2 not known.
int Sense(const Drawing& d, double force)
{
    if (!d.forces.known || d.r.mechanism)
        return 2;
    if (!(std::fabs(force) >= AboutZero * d.forces.largest) || force == 0)
        return 0;
    return force > 0 ? 1 : -1;
}

// A member's drawn width: thin for about zero or unknown forces, else growing with the force.
double BarWidth(const Drawing& d, double force)
{
    const int sense = Sense(d, force);
    return sense == 0 || sense == 2 ? 2.5 : 4 + 10 * std::fabs(force) / d.forces.largest;
}

// The members at the positions of nodes.txt: tension solid blue, compression red as a double
// line (two edges and a white core, which a greyscale print keeps apart from tension), about
// zero thin grey; wider as the force grows.
void DrawMembers(Drawing& d)
{
    d.svg += "<g id=\"members\" stroke-linecap=\"round\">\n";
    for (const MemberResult& m : d.r.members) {
        const Pt p = End(d, m, 0), q = End(d, m, 1);
        const double force = d.forces.drawn[static_cast<size_t>(m.member)];
        const int sense = Sense(d, force);
        const double width = BarWidth(d, force);
        const char* kind = sense == 1      ? "tension"
                           : sense == -1   ? "compression"
                           : sense == 0    ? "zero"
                           : d.r.mechanism ? "mechanism"
                                           : "unknown";
        const char* colour = sense == 1                    ? TensionColour
                             : sense == -1                 ? CompressionColour
                             : sense == 2 && d.r.mechanism ? "#606060"
                                                           : ZeroColour;
        const std::string attributes =
            std::string(" class=\"") + kind + "\" data-member=\"" + std::to_string(m.member) + "\"";
        if (sense == -1) {
            d.svg += "<g" + attributes + ">";
            Line(d.svg, p, q, colour, width + 2);
            Line(d.svg, p, q, "#fff", 0.4 * width);
            d.svg += "</g>\n";
        } else {
            Line(d.svg, p, q, colour, width, attributes);
        }
        d.scene.Take({0.5 * (p + q), Unit(q - p), Length(q - p) / 2, width / 2 + 2}, m.member);
    }
    d.svg += "</g>\n";
}

// The deflected shape, or a mechanism's motion, as a thin dashed overlay. A member whose moved
// ends cannot be placed is left out and counted.
void DrawOverlay(Drawing& d)
{
    const double k = d.picture.magnification;
    if (!DrawsResults(d) || !(k > 0) || (!d.r.mechanism && !d.r.finite))
        return;
    const std::vector<double> u = Motion(d.r);
    const char* colour = d.r.mechanism ? MechanismColour : OverlayColour;
    d.svg += std::string("<g id=\"deflected\" stroke=\"") + colour +
             "\" stroke-width=\"2.5\" stroke-dasharray=\"14 9\" fill=\"none\">\n";
    const auto moved = [&](const MemberResult& m, int end) {
        const size_t n = static_cast<size_t>(m.end[end]);
        const Pt shift{k * (u[2 * n] / d.model.unit), -k * (u[2 * n + 1] / d.model.unit)};
        return End(d, m, end) + d.scale * shift;
    };
    for (const MemberResult& m : d.r.members) {
        const Pt p = moved(m, 0), q = moved(m, 1);
        if (!Finite(p) || !Finite(q) || std::fabs(p.x) > 1e6 || std::fabs(p.y) > 1e6 ||
            std::fabs(q.x) > 1e6 || std::fabs(q.y) > 1e6) {
            d.leftOut++;
            continue;
        }
        if (!d.svg.sketch)
            d.svg += "<line class=\"deflected\" data-member=\"" + std::to_string(m.member) + "\"" +
                     Attr("x1", p.x) + Attr("y1", p.y) + Attr("x2", q.x) + Attr("y2", q.y) + "/>\n";
        // Other members' labels keep clear of it where they can, as of a member.
        d.scene.Take({0.5 * (p + q), Unit(q - p), Length(q - p) / 2, 3}, m.member, true);
    }
    d.svg += "</g>\n";
}

// Whether a mechanism's motion moves the node.
bool Moves(const Results& r, int node)
{
    for (const DofForce& move : r.moves)
        if (move.node == node)
            return true;
    return false;
}

// Node circles, in every strip that shows the node; filled where a mechanism moves the node.
void DrawNodes(Drawing& d)
{
    d.svg += "<g id=\"nodes\">\n";
    for (size_t s = 0; s < d.strips.size(); s++)
        for (size_t n = 0; n < d.r.nodes.size(); n++) {
            if (!d.shown[s][n])
                continue;
            const bool moves = d.r.mechanism && Moves(d.r, static_cast<int>(n));
            Circle(d.svg, d.at[s][n], NodeRadius, moves ? MechanismColour : "#fff", "#303030", 2,
                   " data-node=\"" + std::to_string(n) + "\"");
            d.scene.Take({d.at[s][n], {1, 0}, NodeRadius + 1, NodeRadius + 1});
        }
    d.svg += "</g>\n";
}

// The members that meet at a node in its strip, as drawn.
Meeting MeetingAt(const Drawing& d, size_t strip, int node)
{
    const Pt p = d.at[strip][static_cast<size_t>(node)];
    Meeting meeting;
    for (const MemberResult& m : d.r.members)
        for (int e = 0; e <= 1; e++)
            if (m.end[e] == node && m.end[1 - e] != node &&
                d.memberStrip[static_cast<size_t>(m.member)] == static_cast<int>(strip) &&
                Length(End(d, m, 1 - e) - p) > 0) {
                meeting.members.push_back(m.member);
                meeting.directions.push_back(Unit(End(d, m, 1 - e) - p));
            }
    return meeting;
}

// How crowded a direction out of a node is, in its strip.
double Crowding(const Drawing& d, size_t strip, int node, Pt out, double start, double reach)
{
    return Crowding(d.scene, d.at[strip][static_cast<size_t>(node)], MeetingAt(d, strip, node), out,
                    start, reach);
}

// A pin holds both directions: a dark triangle on hatched ground. A roller holds one: an open
// triangle on two wheels, on a ground line (held in y) or against a wall (held in x). Each is
// drawn on the freer side of its node along the held direction (a pin: in y).
void DrawSupport(Drawing& d, size_t strip, int node)
{
    const NodeResult& n = d.r.nodes[static_cast<size_t>(node)];
    const bool pin = n.fixed[0] && n.fixed[1];
    const double size = d.supportSize, depth = size * (pin ? 1.15 : 1.45);
    // The directions the symbol may take, in the order that wins a tie: a roller along its
    // held direction, beneath or outward first; a pin also to either side, against a wall.
    const double middle = (d.model.x0 + d.model.x1) / 2;
    const Pt outward{d.model.at[static_cast<size_t>(node)].x <= middle ? -1.0 : 1.0, 0};
    std::vector<Pt> ways;
    if (pin)
        ways = {{0, 1}, outward, {0, -1}, -1 * outward};
    else if (n.fixed[1])
        ways = {{0, 1}, {0, -1}};
    else
        ways = {outward, -1 * outward};
    Pt out = ways[0];
    double least = HUGE_VAL;
    for (const Pt way : ways) {
        const double crowding = Crowding(d, strip, node, way, NodeRadius, depth);
        if (crowding < least - 1e-9) {
            least = crowding;
            out = way;
        }
    }
    const Pt side = Normal(out), p = d.at[strip][static_cast<size_t>(node)];
    const Pt base = p + 0.9 * size * out;
    const double wheel = 0.13 * size;
    const Pt ground = pin ? base : base + 2 * wheel * out;
    Canvas& svg = d.svg;
    svg += std::string("<g class=\"support ") +
           (pin          ? "pin"
            : n.fixed[1] ? "roller"
                         : "wall") +
           "\" data-node=\"" + std::to_string(node) + "\">\n";
    Polygon(svg, {p, base + 0.5 * size * side, base - 0.5 * size * side}, pin ? "#6a6a6a" : "#fff",
            SupportColour, 2);
    if (!pin)
        for (const double k : {-0.25, 0.25})
            Circle(svg, base + wheel * out + k * size * side, wheel, "#fff", SupportColour, 1.5);
    Line(svg, ground + 0.75 * size * side, ground - 0.75 * size * side, SupportColour, 3);
    for (int i = 0; i < 6; i++) {
        const Pt g = ground + (0.7 - 0.28 * i) * size * side;
        Line(svg, g, g + 0.22 * size * (out - 1 * side), SupportColour, 1.5);
    }
    svg += "</g>\n";
    d.scene.Take({p + 0.5 * (depth + NodeRadius) * out, side, 0.8 * size, 0.5 * depth + 2});
    d.supportOut[static_cast<size_t>(node)] = out;
}

// The text of a resultant: its magnitude, or its signed components where both are non-zero.
std::string ResultantText(const Drawing& d, const Resultant& f, double largest)
{
    const int digits = d.style.digits;
    if (f.fx != 0 && f.fy != 0)
        return "(" + Readable(f.fx, largest, digits) + ", " + Readable(f.fy, largest, digits) + ")";
    return Readable(Magnitude(f), largest, digits);
}

// An arrow's length grows with the logarithm of its force, from the shortest at ArrowDecades
// decades below the largest force to the longest at the largest.
double ArrowLength(double force, double largest)
{
    if (!(largest > 0) || !(force > 0))
        return ArrowShortest;
    const double decades = std::log10(force / largest) + ArrowDecades;
    return std::clamp(ArrowShortest + (ArrowLongest - ArrowShortest) * decades / ArrowDecades,
                      ArrowShortest, ArrowLongest);
}

struct PendingLabel {
    std::vector<Box> candidates;
    Text text;
};

// One arrow on a node's line of action, its tip at the node or pulling away from it, on the
// side that is free of the node's members and of what is drawn; where both sides lie along
// members, beside the line. Its value's label is returned to be placed with the others.
PendingLabel DrawArrow(Drawing& d, const Resultant& f, double largest, const char* colour,
                       const char* kind)
{
    const size_t strip = static_cast<size_t>(d.nodeStrip[static_cast<size_t>(f.node)]);
    const double magnitude = Magnitude(f), length = ArrowLength(magnitude, largest);
    const double scale = std::fmax(std::fabs(f.fx), std::fabs(f.fy));
    const Pt v = Unit({f.fx / scale, -f.fy / scale}); // the force's direction on the page
    const Pt p = d.at[strip][static_cast<size_t>(f.node)];
    const Pt support = d.supportOut[static_cast<size_t>(f.node)];
    const auto start = [&](Pt side) {
        const bool pastSupport = Length(support) > 0 && Dot(side, support) > 0.3;
        return pastSupport ? d.supportSize * 1.5 + 6 : NodeRadius + 5;
    };
    // Pointing at the node from behind (-v) reads as a push, away from it (+v) as a pull.
    // Of two sides as free, the one outside the truss.
    const auto inside = [&](Pt side) { return Dot(side, d.middles[strip] - p) > 0 ? 0.5 : 0.0; };
    const double push = Crowding(d, strip, f.node, -1 * v, start(-1 * v), length) + inside(-1 * v);
    const double pull = Crowding(d, strip, f.node, v, start(v), length) + inside(v);
    const Pt side = pull < push - 1e-9 ? v : -1 * v;
    Pt near = p + start(side) * side, far = near + length * side;
    if (std::min(push, pull) >= AlongMembers) {
        const Pt across = Normal(v);
        const double offset = 2 * NodeRadius + 8;
        const Pt shift = Crowding(d, strip, f.node, -1 * across, NodeRadius, offset) <
                                 Crowding(d, strip, f.node, across, NodeRadius, offset)
                             ? -offset * across
                             : offset * across;
        near = near + shift;
        far = far + shift;
    }
    const Pt tail = Dot(side, v) > 0 ? near : far, tip = Dot(side, v) > 0 ? far : near;
    const Pt u = Unit(tip - tail), head = tip - HeadLength * u;
    d.svg += std::string("<g class=\"") + kind + "\" data-node=\"" + std::to_string(f.node) + "\">";
    Line(d.svg, tail, head, colour, ArrowWidth);
    Polygon(d.svg, {tip, head + HeadHalfWidth * Normal(u), head - HeadHalfWidth * Normal(u)},
            colour, colour, 1);
    d.svg += "</g>\n";
    d.scene.Take({0.5 * (tail + tip), u, length / 2, HeadHalfWidth + 1});
    Text text{ResultantText(d, f, largest),
              LabelSize,
              colour,
              false,
              false,
              std::string(" class=\"") + kind + "-value\" data-node=\"" + std::to_string(f.node) +
                  "\""};
    std::vector<Box> candidates;
    const double w = TextWidth(text.text, LabelSize) / 2 + 4, h = 0.5 * LabelSize + 4;
    const double beyond = std::fabs(side.x) * w + std::fabs(side.y) * h;
    candidates.push_back(TextBox(far + beyond * side, {1, 0}, text.text, LabelSize));
    for (const double t : {0.5, 0.2})
        for (const double s : {1.0, -1.0}) {
            const Pt n = Normal(side), c = near + (1 - t) * (far - near);
            const double reach = std::fabs(n.x) * w + std::fabs(n.y) * h + HeadHalfWidth;
            candidates.push_back(TextBox(c + s * reach * n, {1, 0}, text.text, LabelSize));
        }
    return {candidates, text};
}

// Supports, then the loads' and reactions' arrows; the labels of their values.
std::vector<PendingLabel> DrawSupportsAndArrows(Drawing& d)
{
    for (size_t s = 0; s < d.strips.size(); s++)
        for (const NodeResult& n : d.r.nodes)
            if ((n.fixed[0] || n.fixed[1]) && d.shown[s][static_cast<size_t>(n.node)])
                DrawSupport(d, s, n.node);
    std::vector<PendingLabel> values;
    if (!DrawsResults(d))
        return values;
    const std::vector<Resultant> loads = Resultants(d.r.loads);
    const std::vector<Resultant> reactions =
        DrawsReactions(d) ? Resultants(d.r.reactions) : std::vector<Resultant>{};
    double largest = 0;
    for (const std::vector<Resultant>* list : {&loads, &reactions})
        for (const Resultant& f : *list)
            largest = std::fmax(largest, Magnitude(f));
    for (const Resultant& f : loads)
        values.push_back(DrawArrow(d, f, largest, LoadColour, "load"));
    for (const Resultant& f : reactions) {
        const double magnitude = Magnitude(f);
        if (!std::isfinite(magnitude)) {
            d.leftOut++;
        } else if (magnitude > RoundingNoise * largest) {
            const Resultant shown{f.node, std::fabs(f.fx) > RoundingNoise * largest ? f.fx : 0,
                                  std::fabs(f.fy) > RoundingNoise * largest ? f.fy : 0};
            values.push_back(DrawArrow(d, shown, largest, ReactionColour, "reaction"));
        }
    }
    return values;
}

// Places beside a member, at its middle first, then nearer either end, on the side `first`
// first, then a row further out.
std::vector<Box> Beside(const Drawing& d, const MemberResult& m, const std::string& text,
                        double size, double gap, double first, bool framed)
{
    const Pt p = End(d, m, 0), q = End(d, m, 1);
    const Pt u = Reading(Unit(q - p)), n = Normal(u);
    const double bar = BarWidth(d, d.forces.drawn[static_cast<size_t>(m.member)]) / 2;
    const double h = 0.5 * size + (framed ? 0.25 * size : 0.1 * size);
    std::vector<Box> boxes;
    for (const double row : {0.0, 1.0})
        for (const double t : {0.5, 0.3, 0.7})
            for (const double s : {first, -first}) {
                const double offset = bar + gap + h + row * 2.2 * h;
                Box b = TextBox(p + t * (q - p) + s * offset * n, u, text, size);
                if (framed)
                    b.hh = h;
                boxes.push_back(b);
            }
    return boxes;
}

// The side of a member away from the middle of its strip's nodes: outside a chord.
double Outside(const Drawing& d, const MemberResult& m)
{
    const Pt middle = d.middles[static_cast<size_t>(d.memberStrip[static_cast<size_t>(m.member)])];
    const Pt p = End(d, m, 0), q = End(d, m, 1);
    return Dot(Normal(Reading(Unit(q - p))), 0.5 * (p + q) - middle) >= 0 ? 1 : -1;
}

// A member drawn at least one user unit long, long enough to label.
bool Visible(const Drawing& d, const MemberResult& m)
{
    return Length(End(d, m, 1) - End(d, m, 0)) >= 1;
}

// Puts the label at its first free place; with `always`, at its first place where none is free;
// with `strict`, only where it is clear of the other members too. False when it is left out.
bool Place(Drawing& d, const PendingLabel& label, int own, bool always, bool strict = false)
{
    int chosen = d.scene.FirstFree(label.candidates, own, strict);
    if (chosen < 0 && always && !label.candidates.empty())
        chosen = 0;
    if (chosen < 0)
        return false;
    const Box& b = label.candidates[static_cast<size_t>(chosen)];
    d.scene.Take(b);
    Label(d.labels, b, label.text);
    return true;
}

// A member's force label, beside it, on the side away from the truss's middle first (an
// envelope's second force on the other side first).
PendingLabel ForceLabel(const Drawing& d, const Force& f)
{
    const MemberResult& m = d.r.members[static_cast<size_t>(f.member)];
    const std::string& text = f.text;
    const int sense = Sense(d, f.value);
    const char* colour = sense == 1 ? "#1a4aa8" : sense == -1 ? "#b0241a" : "#606060";
    const double first = Outside(d, m) * (f.second ? -1 : 1);
    return {Beside(d, m, text, LabelSize, 3, first, false),
            {text, LabelSize, colour, false, false,
             " class=\"force\" data-member=\"" + std::to_string(m.member) + "\""}};
}

// The node's number in the widest gap between the directions drawn from it, outwards first.
PendingLabel NodeNumber(const Drawing& d, size_t strip, int node)
{
    const Pt p = d.at[strip][static_cast<size_t>(node)];
    std::vector<double> angles;
    for (const MemberResult& m : d.r.members)
        for (int e = 0; e <= 1; e++)
            if (m.end[e] == node &&
                d.memberStrip[static_cast<size_t>(m.member)] == static_cast<int>(strip)) {
                const Pt t = End(d, m, 1 - e) - p;
                if (Length(t) > 0)
                    angles.push_back(std::atan2(t.y, t.x));
            }
    const Pt support = d.supportOut[static_cast<size_t>(node)];
    if (Length(support) > 0)
        angles.push_back(std::atan2(support.y, support.x));
    std::sort(angles.begin(), angles.end());
    double best = -Pi / 2, widest = 0;
    for (size_t i = 0; i < angles.size(); i++) {
        const double next = i + 1 < angles.size() ? angles[i + 1] : angles[0] + 2 * Pi;
        if (next - angles[i] > widest) {
            widest = next - angles[i];
            best = (angles[i] + next) / 2;
        }
    }
    const std::string text = std::to_string(node);
    const double w = TextWidth(text, NumberSize, true) / 2 + 3;
    std::vector<Box> candidates;
    for (int k = 0; k < 12; k++) {
        const int step = (k + 1) / 2; // 0, -1, 1, -2, 2, ... twelfths of a turn
        const double a = best + (k % 2 == 0 ? step : -step) * Pi / 6;
        const Pt u{std::cos(a), std::sin(a)};
        const double reach =
            NodeRadius + 4 + std::fabs(u.x) * w + std::fabs(u.y) * (0.5 * NumberSize + 2);
        candidates.push_back(TextBox(p + reach * u, {1, 0}, text, NumberSize, true));
    }
    return {candidates, {text, NumberSize, "#000", true, false, " class=\"node-number\""}};
}

// A member's number in a frame, on the side of the truss's middle first.
PendingLabel MemberNumber(const Drawing& d, const MemberResult& m)
{
    const std::string text = std::to_string(m.member);
    return {Beside(d, m, text, NumberSize, 4, -Outside(d, m), true),
            {text, NumberSize, NumberColour, false, true, " class=\"member-number\""}};
}

// Draws everything below the header for the plan. The labels go in this order, so that where
// room runs out the later ones give way: the values of loads and reactions and the governing
// forces (always drawn), the other forces from the largest down, the node numbers, the member
// numbers. Unless `final` is set, a governing label must find a place clear of the other
// members, or the drawing stops and returns false.
bool Draw(Drawing& d, bool final)
{
    Arrange(d);
    DrawMembers(d);
    DrawOverlay(d);
    DrawNodes(d);
    for (const PendingLabel& value : DrawSupportsAndArrows(d))
        Place(d, value, -1, true);
    const std::vector<Force>& labels = d.forces.labels;
    for (size_t i = 0; i < labels.size(); i++) {
        const MemberResult& m = d.r.members[static_cast<size_t>(labels[i].member)];
        if (d.governing[i] && !Place(d, ForceLabel(d, labels[i]), m.member, final, !final))
            return false;
    }
    if (d.labels.sketch)
        return true; // a sketch only asks whether the governing labels fit
    for (size_t i = 0; i < labels.size(); i++) {
        const MemberResult& m = d.r.members[static_cast<size_t>(labels[i].member)];
        if (!d.governing[i] &&
            (!Visible(d, m) || !Place(d, ForceLabel(d, labels[i]), m.member, false)))
            d.dropped++;
    }
    for (size_t s = 0; s < d.strips.size(); s++)
        for (const NodeResult& n : d.r.nodes)
            if (d.shown[s][static_cast<size_t>(n.node)] &&
                !Place(d, NodeNumber(d, s, n.node), -1, false))
                d.dropped++;
    for (const MemberResult& m : d.r.members)
        if (!Visible(d, m) || !Place(d, MemberNumber(d, m), m.member, false))
            d.dropped++;
    return true;
}

// A dash-dot line across each strip at its cuts, lettered A, B, ... at both ends of a cut.
void DrawCuts(Drawing& d)
{
    for (size_t s = 0; s < d.strips.size(); s++)
        for (const int end : {0, 1}) {
            const size_t cut = s + static_cast<size_t>(end); // cut 0 is the truss's left end
            if (cut == 0 || cut == d.strips.size())
                continue;
            const Strip& strip = d.strips[s];
            const double x =
                strip.origin.x + d.scale * ((end == 0 ? strip.x0 : strip.x1) - strip.x0);
            const double top = strip.origin.y - 0.35 * StripMargin;
            const double bottom =
                strip.origin.y + d.scale * (d.model.y1 - d.model.y0) + 0.35 * StripMargin;
            d.scene.Take({{x, (top + bottom) / 2}, {0, 1}, (bottom - top) / 2, 1});
            Line(d.svg, {x, top}, {x, bottom}, "#707070", 2,
                 " class=\"cut\" stroke-dasharray=\"18 6 4 6\"");
            Words(d.svg, {x + 6, top + LegendSize}, std::string("cut ") + char('A' + cut - 1),
                  LegendSize, "#505050", true);
        }
}

// Text cut to fit a width, with an ellipsis.
std::string Fitted(std::string text, double size, double width, bool bold = false)
{
    if (TextWidth(text, size, bold) <= width)
        return text;
    while (!text.empty() && TextWidth(text + " \u2026", size, bold) > width) {
        text.pop_back();
        while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xc0) == 0x80)
            text.pop_back();
        if (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xc0) == 0xc0)
            text.pop_back();
    }
    return text + " \u2026";
}

// The heading of sound results: the largest tension and compression and the largest
// displacement, with their members and node.
std::string Extremes(const Drawing& d)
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
    if (IsEnvelope(d))
        return line;
    const NodeResult* moved = nullptr;
    double most = 0;
    for (const NodeResult& n : d.r.nodes) {
        const double scale = std::fmax(std::fabs(n.ux), std::fabs(n.uy));
        const double motion = scale > 0 ? scale * std::hypot(n.ux / scale, n.uy / scale) : 0;
        if (moved == nullptr || motion > most) {
            moved = &n;
            most = motion;
        }
    }
    if (moved != nullptr)
        line += ", largest displacement " + Readable(most, 0, digits) +
                (units.given ? " " + units.length : "") + " (node " + std::to_string(moved->node) +
                ")";
    return line;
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

// The title (folder, caption, counts) and the heading, each cut to the picture's width.
void Title(const Drawing& d, Canvas& svg)
{
    const Results& r = d.r;
    const double width = d.plan.width - 48;
    std::string title = FolderName(r.folder);
    if (!d.picture.caption.empty())
        title += " \u2013 " + d.picture.caption;
    title += ": " + Plural(r.nodes.size(), "node", "nodes") + ", " +
             Plural(r.members.size(), "member", "members") + ", " +
             Plural(r.loads.size(), "load", "loads") + ", " +
             Plural(r.reactions.size(), "restrained direction", "restrained directions");
    Words(svg, {24, 42}, Fitted(title, TitleSize, width, true), TitleSize, "#000", true);
    const bool warn = r.mechanism || !r.finite || !d.forces.known;
    Words(svg, {24, 78}, Fitted(Heading(d), HeadingSize, width, warn), HeadingSize,
          r.mechanism ? MechanismColour
          : warn      ? CompressionColour
                      : "#000",
          warn);
}

// The legend's entries: a swatch and its words.
enum class Swatch {
    Tension,
    Compression,
    Zero,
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

// The legend's entries for what this picture draws, each kind of label with its unit.
std::vector<Entry> LegendEntries(const Drawing& d)
{
    const Units& units = d.style.units;
    const std::string force = UnitSuffix(units, "force");
    std::vector<Entry> entries;
    if (d.r.mechanism) {
        entries.push_back({Swatch::Overlay,
                           "the mechanism's motion (dashed), its largest at about 10% of the "
                           "truss's depth; moving nodes filled"});
    } else if (d.forces.known) {
        entries.push_back({Swatch::Tension, "tension, T" + force, true});
        entries.push_back({Swatch::Compression, "compression, C" + force + ": a double line"});
        entries.push_back({Swatch::Zero, "about zero: below 1% of the largest force"});
        entries.push_back({Swatch::None, "members on the undeflected truss, wider as the force "
                                         "grows"});
        if (IsEnvelope(d))
            entries.push_back({Swatch::None, "envelope: each member's governing tension and "
                                             "compression, coloured by the larger"});
    }
    if (DrawsResults(d) && !d.r.mechanism) {
        const double k = d.picture.magnification;
        entries.push_back({Swatch::Overlay,
                           d.r.finite && k > 0 ? "deflected shape (dashed), displacements \u00d7 " +
                                                     Readable(k, 0, 6)
                                               : "no deflected shape drawn",
                           true});
    }
    if (DrawsResults(d)) {
        entries.push_back({Swatch::Load, "load" + force});
        if (DrawsReactions(d))
            entries.push_back({Swatch::Reaction, "reaction" + force});
        entries.push_back({Swatch::None, "(arrows longer as the force grows, on a log scale; "
                                         "(x, y) components where both are non-zero)"});
    }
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

// The legend's height with room for every note it may have.
double LegendHeight(const Drawing& d) { return LegendGap + (EntryRows(d) + 3) * LegendRow + 12; }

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

// The legend under the drawing, and its notes; sets the picture's height to hold them.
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

// The print widths and strip counts tried, in order, until the governing labels fit.
std::vector<Plan> Plans()
{
    std::vector<Plan> plans{{NarrowWidth, 1}};
    for (const double width : WideWidths)
        plans.push_back({width, 1});
    for (int strips = 2; strips <= MostStrips; strips++)
        plans.push_back({MostWidth, strips});
    return plans;
}

// The whole SVG document.
std::string Document(const Results& r, const PictureInfo& picture, const NumberStyle& style,
                     std::string& note)
{
    const Model model = Normalised(r);
    const Forces forces = ForcesOf(r, picture, style.digits);
    const std::vector<bool> governing = GoverningLabels(forces);
    Drawing d{r, picture, style, model, forces, governing};
    // Each plan is first sketched, which places everything but writes no SVG; the first plan
    // whose governing labels fit is drawn, else the last one with them wherever they go.
    d.svg.sketch = d.labels.sketch = true;
    double lastScale = 0;
    bool fits = false;
    for (const Plan plan : Plans()) {
        d.plan = plan;
        Arrange(d);
        if (d.scale <= lastScale * 1.05)
            continue; // no larger than a plan that did not fit
        lastScale = d.scale;
        if (Draw(d, false)) {
            fits = true;
            break;
        }
    }
    d.svg.sketch = d.labels.sketch = false;
    // Arrows and the labels that must be drawn may run off the sides, beyond the margins kept
    // for them: then the truss is drawn smaller until they fit.
    for (int tries = 0; tries < 4; tries++) {
        Draw(d, !fits);
        const std::vector<double> extent = d.scene.Extent();
        const double over = std::max(0.0, std::max(-extent[0], extent[2] - d.plan.width));
        const double drawn = d.plan.width - 2 * SideMargin;
        if (over <= 0 || drawn <= 0)
            break;
        d.shrink *= std::max(0.5, (drawn - 2 * over - 4) / drawn);
    }
    DrawCuts(d);
    // The drawing is moved to just below the header, and the legend to just below the drawing:
    // the margins kept for arrows and labels that are not there are cut off.
    const std::vector<double> extent = d.scene.Extent();
    const double shift = extent[1] - 20 - HeaderHeight;
    d.legendTop = std::min(d.legendTop, extent[3] + 20) - shift;
    Canvas legend;
    Legend(d, legend);
    Canvas head;
    head += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" +
            Px(d.plan.width / PerMm) + "mm\" height=\"" + Px(d.height / PerMm) +
            "mm\" viewBox=\"0 0 " + Px(d.plan.width) + " " + Px(d.height) + "\"" +
            " font-family=\"DejaVu Sans, Verdana, Arial, Helvetica, sans-serif\">\n" + "<title>" +
            XmlText("planetruss-report: " + FolderName(r.folder)) + "</title>\n" +
            "<rect width=\"100%\" height=\"100%\" fill=\"#fff\"/>\n";
    Title(d, head);
    head += legend.text;
    if (shift != 0)
        head += "<g transform=\"translate(0 " + Px(-shift) + ")\">\n" + d.svg.text + d.labels.text +
                "</g>\n</svg>\n";
    else
        head += d.svg.text + d.labels.text + "</svg>\n";
    if (d.leftOut > 0)
        note = "the picture leaves out " + Plural(static_cast<size_t>(d.leftOut), "part", "parts") +
               " of the deflected shape or the reactions that cannot be drawn";
    return head.text;
}

} // namespace

double ChooseMagnification(const Results& r)
{
    const Model model = Normalised(r);
    double largest = 0; // in units of model.unit
    if (r.mechanism) {
        for (const double m : r.mode)
            largest = std::isfinite(m) ? std::fmax(largest, std::fabs(m) / model.unit) : largest;
    } else if (r.finite) {
        for (const NodeResult& n : r.nodes)
            largest = std::fmax(largest, std::fmax(std::fabs(n.ux), std::fabs(n.uy)) / model.unit);
    }
    const double size = SmallerDimension(model);
    if (!(largest > 0) || !(size > 0) || !std::isfinite(largest))
        return 0;
    const double target = 0.1 * size / largest;
    if (!std::isfinite(target) || !(target > 0))
        return 0;
    const double power = std::pow(10.0, std::floor(std::log10(target)));
    double nice = power;
    for (const double step : {1.2, 1.5, 2.0, 2.5, 3.0, 4.0, 5.0, 6.0, 8.0, 10.0})
        if (step * power <= target * (1 + 1e-12))
            nice = step * power;
    return std::isfinite(nice) && nice > 0 ? nice : 0;
}

std::string PictureSvg(const Results& r, const PictureInfo& picture, const NumberStyle& style,
                       std::string& note)
{
    return Document(r, picture, style, note);
}
