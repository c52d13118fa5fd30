#include "picture_symbols.h"

#include <algorithm>
#include <cmath>

namespace {

const char* const SupportColour = "#404040";

// The members that meet at a node in its strip, as drawn.
Meeting MeetingAt(const Drawing& d, size_t strip, int node)
{
    const Pt p = d.at[strip][static_cast<size_t>(node)];
    Meeting meeting;
    for (const Model::End& e : d.model.ends[static_cast<size_t>(node)]) {
        const MemberResult& m = d.r.members[static_cast<size_t>(e.member)];
        if (m.end[1 - e.end] != node &&
            d.memberStrip[static_cast<size_t>(m.member)] == static_cast<int>(strip) &&
            Length(End(d, m, 1 - e.end) - p) > 0) {
            meeting.members.push_back(m.member);
            meeting.directions.push_back(Unit(End(d, m, 1 - e.end) - p));
        }
    }
    return meeting;
}

// The direction a support is drawn in from its node: of those it may take, the one least
// crowded within `depth`, the first of them on a tie. A roller takes its held direction,
// beneath or outward first; a pin also either side, against a wall.
Pt SupportDirection(Drawing& d, size_t strip, int node, double depth)
{
    const NodeResult& n = d.r.nodes[static_cast<size_t>(node)];
    const bool pin = n.fixed[0] && n.fixed[1];
    const double middle = (d.model.x0 + d.model.x1) / 2;
    const Pt outward{d.model.at[static_cast<size_t>(node)].x <= middle ? -1.0 : 1.0, 0};
    std::vector<Pt> ways;
    if (pin)
        ways = {{0, 1}, outward, {0, -1}, -1 * outward};
    else if (n.fixed[1])
        ways = {{0, 1}, {0, -1}};
    else
        ways = {outward, -1 * outward};
    return ways[static_cast<size_t>(Choose(d, [&] {
        const Pt p = d.at[strip][static_cast<size_t>(node)];
        const Meeting meeting = MeetingAt(d, strip, node);
        size_t out = 0;
        double least = HUGE_VAL;
        for (size_t k = 0; k < ways.size(); k++) {
            const double crowding = Crowding(d.scene, p, meeting, ways[k], NodeRadius, depth);
            if (crowding < least - 1e-9) {
                least = crowding;
                out = k;
            }
        }
        return static_cast<int>(out);
    }))];
}

// A pin holds both directions: a dark triangle on hatched ground. A roller holds one: an open
// triangle on two wheels, on a ground line (held in y) or against a wall (held in x).
void DrawSupport(Drawing& d, size_t strip, int node)
{
    const NodeResult& n = d.r.nodes[static_cast<size_t>(node)];
    const bool pin = n.fixed[0] && n.fixed[1];
    const double size = d.supportSize, depth = size * (pin ? 1.15 : 1.45);
    const Pt out = SupportDirection(d, strip, node, depth);
    const Pt side = Normal(out), p = d.at[strip][static_cast<size_t>(node)];
    const Pt base = p + 0.9 * size * out;
    const double wheel = 0.13 * size;
    const Pt ground = pin ? base : base + 2 * wheel * out;
    const StripOut written(d, strip);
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
    Take(d, strip, {p + 0.5 * (depth + NodeRadius) * out, side, 0.8 * size, 0.5 * depth + 2});
    d.supportOut[static_cast<size_t>(node)] = out;
}

// Where an arrow lies: from `near` to `far` out of its node along `side`; its tail and tip.
struct ArrowPlace {
    Pt side, near, far, tail, tip;
};

// An arrow `length` long on its node's line of action, its tip at the node (a push) or its tail
// (a pull), on the side that is free of the node's members and of what is drawn, the outside of
// the truss where both are as free; where both sides lie along members, beside the line.
ArrowPlace PlaceArrow(Drawing& d, const Resultant& f, double length)
{
    const size_t strip = static_cast<size_t>(d.nodeStrip[static_cast<size_t>(f.node)]);
    const double scale = std::fmax(std::fabs(f.fx), std::fabs(f.fy));
    const Pt v = Unit({f.fx / scale, -f.fy / scale}); // the force's direction on the page
    const Pt p = d.at[strip][static_cast<size_t>(f.node)];
    const Pt support = d.supportOut[static_cast<size_t>(f.node)];
    const auto start = [&](Pt side) {
        const bool pastSupport = Length(support) > 0 && Dot(side, support) > 0.3;
        return pastSupport ? d.supportSize * 1.5 + 6 : NodeRadius + 5;
    };
    // Pointing at the node from behind (-v) reads as a push, away from it (+v) as a pull. Where
    // both ways lie along members, the arrow goes beside its line of action, on the freer side.
    const Pt across = Normal(v);
    const double offset = 2 * NodeRadius + 8;
    Meeting meeting;
    double push = 0, pull = 0; // as the search finds them
    const auto crowding = [&](Pt out, double from, double reach) {
        return Crowding(d.scene, p, meeting, out, from, reach);
    };
    const bool pulls = Choose(d, [&] {
                           meeting = MeetingAt(d, strip, f.node);
                           // A node level with the middle is on neither side: a tie is settled by
                           // more than rounding, so that a strip drawn elsewhere once closed up
                           // points its arrows the same way.
                           const Pt toMiddle = d.middles[strip] - p;
                           const auto inside = [&](Pt side) {
                               return Dot(side, toMiddle) > 1e-9 * Length(toMiddle) ? 0.5 : 0.0;
                           };
                           push = crowding(-1 * v, start(-1 * v), length) + inside(-1 * v);
                           pull = crowding(v, start(v), length) + inside(v);
                           return pull < push - 1e-9 ? 1 : 0;
                       }) == 1;
    enum class Aside { OnItsLine, AgainstNormal, AlongNormal };
    const auto aside = static_cast<Aside>(Choose(d, [&] {
        if (std::min(push, pull) < AlongMembers)
            return static_cast<int>(Aside::OnItsLine);
        return static_cast<int>(crowding(-1 * across, NodeRadius, offset) <
                                        crowding(across, NodeRadius, offset)
                                    ? Aside::AgainstNormal
                                    : Aside::AlongNormal);
    }));
    const Pt side = pulls ? v : -1 * v;
    Pt near = p + start(side) * side, far = near + length * side;
    if (aside != Aside::OnItsLine) {
        const Pt shift = aside == Aside::AlongNormal ? offset * across : -offset * across;
        near = near + shift;
        far = far + shift;
    }
    return {side, near, far, Dot(side, v) > 0 ? near : far, Dot(side, v) > 0 ? far : near};
}

// The value of an arrow: beyond its far end, else beside it, halfway along first.
PendingLabel Value(const ArrowPlace& a, Text text, size_t strip)
{
    const double w = TextWidth(text.text, LabelSize) / 2 + 4, h = 0.5 * LabelSize + 4;
    const double beyond = std::fabs(a.side.x) * w + std::fabs(a.side.y) * h;
    const Box shape = TextBox(a.far + beyond * a.side, {1, 0}, text.text, LabelSize);
    return {5,
            [=](size_t k) {
                if (k == 0)
                    return shape;
                const double t = k <= 2 ? 0.5 : 0.2, s = k % 2 == 1 ? 1.0 : -1.0;
                const Pt n = Normal(a.side), c = a.near + (1 - t) * (a.far - a.near);
                const double reach = std::fabs(n.x) * w + std::fabs(n.y) * h + HeadHalfWidth;
                return Placed(shape, c + s * reach * n, {1, 0});
            },
            std::move(text), strip};
}

// One arrow of a load or reaction; its value's label is returned to be placed with the others.
PendingLabel DrawArrow(Drawing& d, const Arrow& arrow)
{
    const char* colour = arrow.reaction ? ReactionColour : LoadColour;
    const char* kind = arrow.reaction ? "reaction" : "load";
    const Resultant& f = arrow.f;
    const ArrowPlace a = PlaceArrow(d, f, arrow.length);
    const Pt u = Unit(a.tip - a.tail), head = a.tip - HeadLength * u;
    const size_t strip = static_cast<size_t>(d.nodeStrip[static_cast<size_t>(f.node)]);
    Text text{arrow.value, LabelSize, colour, false, false};
    if (!d.svg.sketch) {
        const StripOut out(d, strip);
        const std::string node = "\" data-node=\"" + std::to_string(f.node) + "\"";
        d.svg += std::string("<g class=\"") + kind + node + ">";
        Line(d.svg, a.tail, head, colour, ArrowWidth);
        Polygon(d.svg, {a.tip, head + HeadHalfWidth * Normal(u), head - HeadHalfWidth * Normal(u)},
                colour, colour, 1);
        d.svg += "</g>\n";
        text.attributes = std::string(" class=\"") + kind + "-value" + node;
    }
    Take(d, strip, {0.5 * (a.tail + a.tip), u, arrow.length / 2, HeadHalfWidth + 1});
    return Value(a, std::move(text), strip);
}

// The supports, in every strip that shows their node.
void DrawSupports(Drawing& d)
{
    for (size_t s = 0; s < d.strips.size(); s++)
        for (const NodeResult& n : d.r.nodes)
            if ((n.fixed[0] || n.fixed[1]) && d.shown[s][static_cast<size_t>(n.node)])
                DrawSupport(d, s, n.node);
}

} // namespace

std::vector<PendingLabel> DrawSupportsAndArrows(Drawing& d)
{
    DrawSupports(d);
    std::vector<PendingLabel> values;
    values.reserve(d.arrows.list.size());
    for (const Arrow& a : d.arrows.list)
        values.push_back(DrawArrow(d, a));
    d.leftOut += d.arrows.notFinite;
    return values;
}
