#include "picture_drawing.h"

#include <cmath>

namespace {

// A member whose force is below this fraction of the largest is drawn thin and grey.
constexpr double AboutZero = 0.01;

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

} // namespace

// An envelope picture: each member with its governing tension and compression.
bool IsEnvelope(const Drawing& d) { return !d.picture.envelope.empty(); }

// Loads, reactions and the deflected shape belong to one set of results.
bool DrawsResults(const Drawing& d) { return !IsEnvelope(d); }

// Reactions only where the results are sound enough to have them.
bool DrawsReactions(const Drawing& d)
{
    return DrawsResults(d) && !d.r.mechanism && d.r.finite && d.forces.known;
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

// How crowded a direction out of a node is, in its strip.
double Crowding(const Drawing& d, size_t strip, int node, Pt out, double start, double reach)
{
    return Crowding(d.scene, d.at[strip][static_cast<size_t>(node)], MeetingAt(d, strip, node), out,
                    start, reach);
}
