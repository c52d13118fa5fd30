/*
 * Sends each strip's output to its page and answers small questions about a member's place, force
 * sign and width. With several pages, RouteToPages comes first; each StripOut then swaps its
 * page's text into the drawing's, so drawing code writes as usual, and swaps it back when
 * destroyed. FinishPages, after the last strip, appends the shared text each page still lacks.
 */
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

namespace {

// The page's text takes the place of the drawing's, once it has what every page shares.
void Enter(Canvas& drawing, Canvas& page, size_t& shared)
{
    // Only text from `shared` on is new to this page: with 100 characters copied before and 140
    // there now, it gains the last 40.
    page.text.append(drawing.text, shared, std::string::npos);
    shared = drawing.text.size();
    std::swap(drawing.text, page.text);
}

} // namespace

StripOut::StripOut(Drawing& d, size_t strip) : d_(d)
{
    // Nested in another StripOut, this one leaves page_ null: its output joins the outer one's
    // page and its destructor swaps nothing.
    if (d.stripPage.empty() || d.routed)
        return;
    page_ = &d.pageTexts[d.stripPage[strip]];
    Enter(d.svg, page_->svg, page_->svgShared);
    Enter(d.labels, page_->labels, page_->labelsShared);
    d.routed = true;
}

StripOut::~StripOut()
{
    if (page_ == nullptr)
        return;
    std::swap(d_.svg.text, page_->svg.text);
    std::swap(d_.labels.text, page_->labels.text);
    d_.routed = false;
}

void RouteToPages(Drawing& d, const std::vector<std::pair<size_t, size_t>>& pages)
{
    d.stripPage.clear();
    d.pageTexts.assign(pages.size() > 1 ? pages.size() : 0, Drawing::PageText{});
    if (pages.size() < 2)
        return;
    // Pages {0, 2} and {2, 3} give 0, 0, 1.
    for (size_t k = 0; k < pages.size(); k++)
        for (size_t s = pages[k].first; s < pages[k].second; s++)
            d.stripPage.push_back(k);
}

void FinishPages(Drawing& d)
{
    for (Drawing::PageText& page : d.pageTexts) {
        page.svg.text.append(d.svg.text, page.svgShared, std::string::npos);
        page.labels.text.append(d.labels.text, page.labelsShared, std::string::npos);
    }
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
    // Negated so that a NaN force lands here too; with a largest force of 0, 0 >= 0 holds and the
    // second test catches it.
    if (!(std::fabs(force) >= AboutZero * d.forces.largest) || force == 0)
        return 0;
    return force > 0 ? 1 : -1;
}

double BarWidth(const Drawing& d, double force)
{
    const int sense = Sense(d, force);
    // Half the largest force is drawn 9 wide, the largest 14.
    return sense == 0 || sense == 2 ? 2.5 : 4 + 10 * std::fabs(force) / d.forces.largest;
}
