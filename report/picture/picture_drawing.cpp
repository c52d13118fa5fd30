#include "picture_drawing.h"

#include <algorithm>
#include <cmath>

namespace {

// A member whose force is below this fraction of the largest is drawn thin and grey.
constexpr double AboutZero = 0.01;

} // namespace

void Take(Drawing& d, size_t strip, const Box& b, int member, bool faint)
{
    d.scene.Take(b, member, faint);
    const double half = HalfSize(b).y;
    Pt& reach = d.reach[strip];
    reach = {std::min(reach.x, b.c.y - half), std::max(reach.y, b.c.y + half)};
}

bool OnPage(const Drawing& d, size_t strip) { return d.onPage.empty() || d.onPage[strip]; }

StripOut::StripOut(Drawing& d, size_t strip) : d_(d), svg_(d.svg.sketch), labels_(d.labels.sketch)
{
    d.svg.sketch = svg_ || !OnPage(d, strip);
    d.labels.sketch = labels_ || !OnPage(d, strip);
}

StripOut::~StripOut()
{
    d_.svg.sketch = svg_;
    d_.labels.sketch = labels_;
}

bool IsEnvelope(const Drawing& d) { return !d.picture.envelope.empty(); }

bool DrawsResults(const Drawing& d) { return !IsEnvelope(d); }

bool DrawsReactions(const Drawing& d)
{
    return DrawsResults(d) && !d.r.mechanism && d.r.finite && d.forces.known;
}

Pt End(const Drawing& d, const MemberResult& m, int end)
{
    const size_t s = static_cast<size_t>(d.memberStrip[static_cast<size_t>(m.member)]);
    return d.at[s][static_cast<size_t>(m.end[end])];
}

int Sense(const Drawing& d, double force)
{
    if (!d.forces.known || d.r.mechanism)
        return 2;
    if (!(std::fabs(force) >= AboutZero * d.forces.largest) || force == 0)
        return 0;
    return force > 0 ? 1 : -1;
}

double BarWidth(const Drawing& d, double force)
{
    const int sense = Sense(d, force);
    return sense == 0 || sense == 2 ? 2.5 : 4 + 10 * std::fabs(force) / d.forces.largest;
}
