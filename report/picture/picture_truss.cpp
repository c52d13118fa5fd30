/*
 * Draws the truss itself into the picture: the member bars, the dashed overlay of its motion and
 * the node circles, each kind in its own SVG group. An item is placed with a StripOut for its
 * strip in scope, and its space is then claimed with Take so that later placing can account for
 * it. When the canvas is a sketch the shapes are skipped but the space is still claimed and the
 * counts still kept, so both kinds of pass must go through the same steps.
 */
#include "picture_truss.h"

#include <cmath>

namespace {

// Whether a mechanism's motion moves the node.
bool Moves(const Results& r, int node)
{
    // One listed direction is enough, whatever its size.
    for (const DofForce& move : r.moves)
        if (move.node == node)
            return true;
    return false;
}

// A member's bar as it is written: a compression member's as a hollow bar, an envelope member's
// that also reverses with a dashed line of the other colour along it.
void WriteBar(Drawing& d, const MemberResult& m, Pt p, Pt q, int sense, double width)
{
    const char* kind = sense == 1      ? "tension"
                       : sense == -1   ? "compression"
                       : sense == 0    ? "zero"
                       : d.r.mechanism ? "mechanism"
                                       : "unknown";
    // An unknown force shares the colour of a zero one; only the class tells them apart.
    const char* colour = sense == 1                    ? TensionColour
                         : sense == -1                 ? CompressionColour
                         : sense == 2 && d.r.mechanism ? "#606060"
                                                       : ZeroColour;
    const std::string attributes =
        std::string(" class=\"") + kind + "\" data-member=\"" + std::to_string(m.member) + "\"";
    // For a width of 10, a coloured line of 12 under a white one of 4 leaves 4 of colour on each
    // side. The group carries the attributes once for both lines.
    if (sense == -1) {
        d.svg += "<g" + attributes + ">";
        Line(d.svg, p, q, colour, width + 2);
        Line(d.svg, p, q, "#fff", 0.4 * width);
        d.svg += "</g>\n";
    } else {
        Line(d.svg, p, q, colour, width, attributes);
    }
    // Written last so that it lies over the bar, and narrower than it so that the bar's own colour
    // shows at both edges. The butt caps override the group's round ones, which would lengthen the
    // dashes into the gaps.
    if (d.forces.reverses[static_cast<size_t>(m.member)])
        Line(d.svg, p, q, sense == 1 ? CompressionColour : TensionColour, 0.45 * width + 1,
             " class=\"reverses\" data-member=\"" + std::to_string(m.member) +
                 "\" stroke-dasharray=\"10 10\" stroke-linecap=\"butt\"");
}

} // namespace

void DrawMembers(Drawing& d)
{
    d.svg += "<g id=\"members\" stroke-linecap=\"round\">\n";
    for (const MemberResult& m : d.r.members) {
        const StripOut out(d, static_cast<size_t>(d.memberStrip[static_cast<size_t>(m.member)]));
        const Pt p = End(d, m, 0), q = End(d, m, 1);
        const double force = d.forces.drawn[static_cast<size_t>(m.member)];
        const double width = BarWidth(d, force);
        if (!d.svg.sketch)
            WriteBar(d, m, p, q, Sense(d, force), width);
        // The margin of 2 exceeds the 1 a side that a compression bar adds to its width.
        Take(d, static_cast<size_t>(d.memberStrip[static_cast<size_t>(m.member)]),
             BarBox(p, q, width / 2 + 2), m.member);
    }
    d.svg += "</g>\n";
}

void DrawOverlay(Drawing& d)
{
    const double k = d.picture.magnification;
    // Written as !(k > 0) so that a NaN magnification is refused too. A mechanism passes without
    // finite results because its motion comes from the mode, not from displacements.
    if (!DrawsResults(d) || !(k > 0) || (!d.r.mechanism && !d.r.finite))
        return;
    const std::vector<double> u = Motion(d.r);
    const char* colour = d.r.mechanism ? MechanismColour : OverlayColour;
    d.svg += std::string("<g id=\"deflected\" stroke=\"") + colour +
             "\" stroke-width=\"2.5\" stroke-dasharray=\"14 9\" fill=\"none\">\n";
    const auto moved = [&](const MemberResult& m, int end) {
        const size_t n = static_cast<size_t>(m.end[end]);
        // With unit 6000, k 100 and scale 800, a displacement of 3 moves the end by 3 / 6000 * 100
        // * 800 = 40 on the page. The y is negated because the model's y points up and the page's
        // down.
        const Pt shift{k * (u[2 * n] / d.model.unit), -k * (u[2 * n + 1] / d.model.unit)};
        return End(d, m, end) + d.scale * shift;
    };
    for (const MemberResult& m : d.r.members) {
        const Pt p = moved(m, 0), q = moved(m, 1);
        // The finite test is needed beside the limits, since a NaN would pass every > comparison.
        // A member dropped here is counted and claims no space.
        if (!Finite(p) || !Finite(q) || std::fabs(p.x) > 1e6 || std::fabs(p.y) > 1e6 ||
            std::fabs(q.x) > 1e6 || std::fabs(q.y) > 1e6) {
            d.leftOut++;
            continue;
        }
        const StripOut out(d, static_cast<size_t>(d.memberStrip[static_cast<size_t>(m.member)]));
        // No colour or width is passed, because the enclosing group has set them.
        if (!d.svg.sketch)
            GroupLine(d.svg,
                      " class=\"deflected\" data-member=\"" + std::to_string(m.member) + "\"", p,
                      q);
        // Other members' labels keep clear of it where they can, as of a member.
        Take(d, static_cast<size_t>(d.memberStrip[static_cast<size_t>(m.member)]), BarBox(p, q, 3),
             m.member, true);
    }
    d.svg += "</g>\n";
}

void DrawNodes(Drawing& d)
{
    d.svg += "<g id=\"nodes\">\n";
    // Reset on each call, so that drawing again does not add to an earlier count.
    d.cutNodes = 0;
    for (size_t s = 0; s < d.strips.size(); s++) {
        const StripOut out(d, s);
        for (size_t n = 0; n < d.r.nodes.size(); n++) {
            // A node shown in several strips is drawn in each of them.
            if (!d.shown[s][n])
                continue;
            const bool moves = d.r.mechanism && Moves(d.r, static_cast<int>(n));
            if (!d.svg.sketch)
                Circle(d.svg, d.at[s][n], NodeRadius, moves ? MechanismColour : "#fff", "#303030",
                       2, " data-node=\"" + std::to_string(n) + "\"");
            Take(d, s, {d.at[s][n], {1, 0}, NodeRadius + 1, NodeRadius + 1});
        }
        // A member across a cut is drawn whole in the strip of its middle, out to a node that
        // the strip does not show: a dashed ring there says that the node is drawn in the next.
        std::vector<bool> ringed(d.r.nodes.size(), false);
        for (const int member : d.stripMembers[s])
            for (const int end : {0, 1}) {
                const size_t n =
                    static_cast<size_t>(d.r.members[static_cast<size_t>(member)].end[end]);
                // Several members may run to the same hidden node; it gets one ring and counts
                // once in this strip. Its position is read all the same, so d.at must hold it for
                // this strip.
                if (d.shown[s][n] || ringed[n])
                    continue;
                ringed[n] = true;
                d.cutNodes++;
                if (!d.svg.sketch)
                    Circle(d.svg, d.at[s][n], NodeRadius, "#fff", CutColour, 2,
                           " class=\"cut-node\" data-node=\"" + std::to_string(n) +
                               "\" stroke-dasharray=\"4 3\"");
                Take(d, s, {d.at[s][n], {1, 0}, NodeRadius + 1, NodeRadius + 1});
            }
    }
    d.svg += "</g>\n";
}
