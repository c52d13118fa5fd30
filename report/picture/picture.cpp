#include "picture.h"

#include "picture_drawing.h"
#include "picture_labels.h"
#include "picture_legend.h"
#include "picture_symbols.h"
#include "picture_truss.h"
#include "texts.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace {

// Sizes in user units of the viewBox, ten to the millimetre of the print.
constexpr double PerMm = 10;
constexpr int MostStrips = 12;
constexpr double SideMargin = 220, StripMargin = 240; // room for arrows, supports and labels
constexpr double StripRoom = 150; // what most strips take of that, above and below, once closed up
constexpr double CutReach = 50;   // how far a cut mark reaches above and below the truss
constexpr double StripGap = 30;   // between what one strip and the next take, once drawn
constexpr double LongestMedianMember = 600; // a tiny truss is drawn no larger
constexpr double SupportLargest = 70;       // a support's size at the most

// The page's text area in user units: every picture fits it.
double PageWidth(const Drawing& d) { return d.picture.page.width * PerMm; }
double PageHeight(const Drawing& d) { return d.picture.page.height * PerMm; }

// The median length of the members in the model's units.
double MedianLength(const Drawing& d)
{
    const Model& m = d.model;
    std::vector<double> lengths;
    for (const MemberResult& mr : d.r.members)
        lengths.push_back(
            Length(m.at[static_cast<size_t>(mr.end[1])] - m.at[static_cast<size_t>(mr.end[0])]));
    return Median(lengths);
}

// The drawn size of one model unit: the widest strip fits between the side margins, a strip with
// its margins, the header and the legend fit the page's height (strips that do not fit one page
// go on to the next), and the median member is no longer than LongestMedianMember; then d.shrink
// of that.
double Scale(const Drawing& d, double widest, double median, double legend)
{
    const Model& m = d.model;
    const double depth = m.y1 - m.y0;
    double scale = HUGE_VAL;
    if (widest > 0)
        scale = std::min(scale, (d.plan.width - 2 * SideMargin) / widest);
    if (depth > 0)
        scale = std::min(scale, (PageHeight(d) - HeaderHeight(d) - legend - 2 * StripRoom) / depth);
    if (median > 0)
        scale = std::min(scale, LongestMedianMember / median);
    return (std::isfinite(scale) && scale > 0 ? scale : 1) * d.shrink;
}

// The strips between the cuts, one under another below the header and centred across the page,
// with the top of the legend under the last.
void PlaceStrips(Drawing& d, const std::vector<double>& cuts, double widest, double legend)
{
    const double depth = d.model.y1 - d.model.y0, k = d.plan.strips;
    const double band = d.scale * depth + 2 * StripMargin;
    const double left = (d.plan.width - d.scale * widest) / 2;
    const double header = HeaderHeight(d);
    d.strips.clear();
    if (d.raise.size() + 1 != cuts.size())
        d.raise.assign(cuts.size() - 1, 0);
    for (size_t i = 0; i + 1 < cuts.size(); i++)
        d.strips.push_back(
            {cuts[i],
             cuts[i + 1],
             {left, header + static_cast<double>(i) * band + StripMargin - d.raise[i]}});
    d.legendTop = header + k * band - d.raise.back();
    d.height = d.legendTop + legend; // until the legend is drawn
}

// Each node's drawn position in every strip, whether the strip shows it (a node at a cut is in
// both), the first strip that shows it, and the middle of each strip's nodes.
void PlaceNodes(Drawing& d)
{
    const Model& m = d.model;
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
}

// The strip that draws each member, the one its middle lies in, and the members of each strip.
void PlaceMembers(Drawing& d)
{
    const Model& m = d.model;
    d.memberStrip.clear();
    d.stripMembers.assign(d.strips.size(), {});
    for (const MemberResult& mr : d.r.members) {
        const double middle =
            (m.at[static_cast<size_t>(mr.end[0])].x + m.at[static_cast<size_t>(mr.end[1])].x) / 2;
        int s = 0;
        while (s + 1 < static_cast<int>(d.strips.size()) &&
               middle >= d.strips[static_cast<size_t>(s)].x1)
            s++;
        d.memberStrip.push_back(s);
        d.stripMembers[static_cast<size_t>(s)].push_back(mr.member);
    }
}

// The plan's cuts and the widest strip between them, and the scale it draws at.
double PlanScale(Drawing& d, double& widest, double median, double legend)
{
    const size_t strips = static_cast<size_t>(d.plan.strips);
    if (d.planCuts.size() <= strips)
        d.planCuts.resize(strips + 1);
    if (d.planCuts[strips].empty())
        d.planCuts[strips] = Cuts(d.model, d.plan.strips); // each plan is laid out again and again
    d.cuts = d.planCuts[strips];
    widest = 0;
    for (size_t i = 0; i + 1 < d.cuts.size(); i++)
        widest = std::max(widest, d.cuts[i + 1] - d.cuts[i]);
    return Scale(d, widest, median, legend);
}

// Lays the drawing out afresh for its plan and shrink: the cuts, the scale and the size of the
// supports, where every strip, node and member goes; and clears what an earlier layout drew, its
// choices too unless they are to be replayed.
void Arrange(Drawing& d)
{
    double widest = 0;
    const double legend = LegendHeight(d);
    const double median = MedianLength(d);
    d.scale = PlanScale(d, widest, median, legend);
    if (!d.replay)
        d.choices.clear();
    d.nextChoice = 0;
    d.onlyNumbersToPlace = false; // a kept sketch is laid out anew
    const std::vector<double>& cuts = d.cuts;
    d.supportSize = std::clamp(0.35 * median * d.scale, SupportSmallest, SupportLargest);
    PlaceStrips(d, cuts, widest, legend);
    PlaceNodes(d);
    PlaceMembers(d);
    d.scene = Scene(d.plan.width, d.legendTop);
    d.svg.text.clear();
    d.labels.text.clear();
    for (Drawing::PageText& page : d.pageTexts)
        page = Drawing::PageText{};
    d.dropped = d.leftOut = d.leadersWanted = 0;
    d.supportOut.assign(d.r.nodes.size(), Pt{0, 0});
    d.reach.assign(d.strips.size(), Pt{HUGE_VAL, -HUGE_VAL});
}

// Draws everything below the header for the plan, the labels last (see PlaceLabels): false when
// a governing label finds no place and `final` is not set. A kept sketch, which placed every
// force, has only its numbers to place.
bool Draw(Drawing& d, bool final)
{
    if (d.onlyNumbersToPlace && !final) {
        PlaceRemainingNumbers(d);
        return true;
    }
    Arrange(d);
    DrawMembers(d);
    DrawOverlay(d);
    DrawNodes(d);
    return PlaceLabels(d, DrawSupportsAndArrows(d), final);
}

// A dash-dot line across each strip at its cuts, lettered A, B, ... at both ends of a cut, the
// letter at its top on the side away from the strip, where no label of it goes.
void DrawCuts(Drawing& d)
{
    for (size_t s = 0; s < d.strips.size(); s++)
        for (const int end : {0, 1}) {
            const StripOut out(d, s);
            const size_t cut = s + static_cast<size_t>(end); // cut 0 is the truss's left end
            if (cut == 0 || cut == d.strips.size())
                continue;
            const Strip& strip = d.strips[s];
            const double x =
                strip.origin.x + d.scale * ((end == 0 ? strip.x0 : strip.x1) - strip.x0);
            const double top = strip.origin.y - CutReach;
            const double bottom = strip.origin.y + d.scale * (d.model.y1 - d.model.y0) + CutReach;
            d.scene.Take({{x, (top + bottom) / 2}, {0, 1}, (bottom - top) / 2, 1});
            Line(d.svg, {x, top}, {x, bottom}, "#707070", 2,
                 " class=\"cut\" stroke-dasharray=\"18 6 4 6\"");
            const std::string letter = std::string("cut ") + char('A' + cut - 1);
            const double w = TextWidth(letter, LegendSize, true);
            Words(d.svg, {end == 0 ? x - 6 - w : x + 6, top + LegendSize}, letter, LegendSize,
                  "#505050", true);
        }
}

// The strip counts tried, in order, until the governing labels fit, each across the page.
std::vector<Plan> Plans(const Drawing& d)
{
    std::vector<Plan> plans;
    for (int strips = 1; strips <= MostStrips; strips++)
        plans.push_back({PageWidth(d), strips});
    return plans;
}

// What a plan's sketch finds: a governing label without room, another force without room
// beside its member, or every force with room.
enum class Sketched { GoverningLeftOut, ForceLeftOut, EveryForce };

Sketched Sketch(Drawing& d, Plan plan)
{
    d.plan = plan;
    if (!Draw(d, false))
        return Sketched::GoverningLeftOut;
    return d.forceLeftOut ? Sketched::ForceLeftOut : Sketched::EveryForce;
}

// The plans worth sketching, in order: each draws the truss notably larger than the one before,
// up to where a strip's height on the page limits it (more strips then only draw it smaller).
// `onePage` is the last whose strips, with the room most take, are likely to fit one page.
std::vector<Plan> LargerPlans(Drawing& d, size_t& onePage)
{
    std::vector<Plan> larger;
    double lastScale = 0, widest = 0;
    onePage = 0;
    const double median = MedianLength(d);
    for (const Plan plan : Plans(d)) {
        d.plan = plan;
        d.scale = PlanScale(d, widest, median, LegendHeight(d));
        if (d.scale < lastScale)
            break;
        if (d.scale > lastScale * 1.05) {
            const double strips = plan.strips, depth = d.model.y1 - d.model.y0;
            if (larger.empty() || strips * (d.scale * depth + 2 * StripRoom) <=
                                      PageHeight(d) - HeaderHeight(d) - LegendHeight(d))
                onePage = larger.size();
            larger.push_back(plan);
            lastScale = d.scale;
        }
    }
    return larger;
}

// Chooses the plan, sketching as few as it can: the largest drawing likely to fit one page, or,
// where it gives every force's label room beside its member, the first of the plans before it
// that still does; where it does not, the fewest strips over more pages that do, if any does.
// True when the governing labels fit. Where the chosen plan's sketch placed every force, the
// drawing is left as that sketch, with only its numbers to place.
bool ChoosePlan(Drawing& d)
{
    d.plansOnly = true;
    size_t chosen = 0;
    std::vector<Plan> plans = LargerPlans(d, chosen);
    if (plans.empty())
        plans.push_back(Plans(d).front());
    std::optional<Layout> kept; // the last sketch that placed every force
    const auto sketch = [&](size_t k) {
        const Sketched found = Sketch(d, plans[k]);
        if (found == Sketched::EveryForce)
            kept = static_cast<const Layout&>(d);
        return found;
    };
    const Sketched first = sketch(chosen);
    bool fits = first != Sketched::GoverningLeftOut;
    if (first == Sketched::EveryForce) {
        while (chosen > 0 && sketch(chosen - 1) == Sketched::EveryForce)
            chosen--;
    } else if (chosen + 1 < plans.size()) {
        // More pages, where the largest drawing gives every force room: the fewest strips that
        // do, found by halving between the plans that do not and the largest.
        size_t lo = chosen, hi = plans.size() - 1;
        const Sketched largest = sketch(hi);
        if (largest == Sketched::EveryForce) {
            while (hi - lo > 1) {
                const size_t mid = (lo + hi) / 2;
                (sketch(mid) == Sketched::EveryForce ? hi : lo) = mid;
            }
            chosen = hi;
            fits = true;
        } else if (!fits && largest != Sketched::GoverningLeftOut) {
            chosen = hi; // the governing labels fit only in the largest drawing
            fits = true;
        }
    }
    d.plan = plans[chosen];
    if (kept && kept->plan.strips == d.plan.strips && kept->plan.width == d.plan.width) {
        static_cast<Layout&>(d) = std::move(*kept); // its governing labels fit, as fits says
        d.onlyNumbersToPlace = true;
    }
    d.plansOnly = false;
    return fits;
}

// Draws the plan with every label placed and counted: where the governing labels no longer find
// a place clear of the other members (the truss drawn smaller, the strips closer), they go
// wherever they go. The plan fits no longer then.
void DrawAll(Drawing& d, bool& fits)
{
    if (!Draw(d, !fits)) {
        fits = false;
        Draw(d, true);
    }
}

// Draws the plan. Arrows and the labels that must be drawn may run off the sides, beyond the
// margins kept for them: then the truss is drawn smaller until they fit, at most four times.
void DrawWithinSides(Drawing& d, bool& fits)
{
    for (int tries = 0; tries < 4; tries++) {
        DrawAll(d, fits);
        const std::vector<double> extent = d.scene.Extent();
        const double over = std::max(0.0, std::max(-extent[0], extent[2] - d.plan.width));
        const double drawn = d.plan.width - 2 * SideMargin;
        if (over <= 0 || drawn <= 0 || tries == 3)
            break;
        d.shrink *= std::max(0.5, (drawn - 2 * over - 4) / drawn);
    }
}

// What each strip takes down the page as it is laid out now, its cut marks included: the top and
// the bottom (x, y).
std::vector<Pt> StripExtents(const Drawing& d)
{
    const double depth = d.scale * (d.model.y1 - d.model.y0);
    std::vector<Pt> taken;
    for (size_t s = 0; s < d.strips.size(); s++) {
        const double top = d.strips[s].origin.y;
        taken.push_back({std::min(d.reach[s].x, top - CutReach - 2),
                         std::max(d.reach[s].y, top + depth + CutReach + 2)});
    }
    return taken;
}

// The height a page keeps for its strips: all but the header, the legend and a gap under each.
double PageRoom(const Drawing& d) { return PageHeight(d) - HeaderHeight(d) - LegendHeight(d) - 40; }

// Strips one under another are laid out with room for the longest arrows and the furthest labels
// above and below each, which most strips do not need. Once sketched, each strip is moved up to
// StripGap below what the strip above it takes, the cut marks included, to be drawn there: what
// a strip takes keeps clear of the next, so its labels find the same places.
// Returns what each strip will take where it is drawn.
std::vector<Pt> CloseUpStrips(Drawing& d)
{
    std::vector<Pt> taken = StripExtents(d);
    double bottom = 0, raise = 0;
    for (size_t s = 0; s < d.strips.size(); s++) {
        if (s > 0)
            raise += std::max(0.0, taken[s].x - bottom - StripGap);
        d.raise[s] = raise;
        bottom = taken[s].y;
        taken[s] = taken[s] - Pt{raise, raise};
    }
    return taken;
}

// The strips each page holds, first and one past the last: as many as fit between the header
// and the legend, one at least.
std::vector<std::pair<size_t, size_t>> Paginate(const Drawing& d, const std::vector<Pt>& taken)
{
    const double room = PageRoom(d);
    std::vector<std::pair<size_t, size_t>> pages;
    size_t first = 0;
    for (size_t s = 1; s < taken.size(); s++)
        if (taken[s].y - taken[first].x > room) {
            pages.emplace_back(first, s);
            first = s;
        }
    pages.emplace_back(first, taken.size());
    return pages;
}

// How much taller than the page's room the tallest page's strips are drawn; 0 when they fit.
double Overflow(const Drawing& d, const std::vector<Pt>& taken,
                const std::vector<std::pair<size_t, size_t>>& pages)
{
    double over = 0;
    for (const auto& [first, last] : pages)
        over = std::max(over, taken[last - 1].y - taken[first].x - PageRoom(d));
    return over;
}

// Whether the drawing is written onto these pages already.
bool OnThesePages(const Drawing& d, const std::vector<std::pair<size_t, size_t>>& pages)
{
    std::vector<size_t> stripPage;
    for (size_t k = 0; pages.size() > 1 && k < pages.size(); k++)
        stripPage.insert(stripPage.end(), pages[k].second - pages[k].first, k);
    return stripPage == d.stripPage;
}

// One page as a document: its strips, from `top` down, moved to just below the header, and the
// legend at `legendTop` moved with them; `drawing` and `labels` are what the page's strips
// wrote. The drawing is most of the document, and has room made for a whole picture: the rest
// goes round it in that room, instead of the drawing being copied into a new text.
std::string PageDocument(Drawing& d, std::string&& drawing, const std::string& labels, double top,
                         double legendTop)
{
    const double shift = top - 20 - HeaderHeight(d);
    d.legendTop = legendTop - shift;
    Canvas legend;
    Legend(d, legend);
    Canvas head;
    head += SvgOpening(Px(d.plan.width / PerMm) + "mm", Px(d.height / PerMm) + "mm",
                       "0 0 " + Px(d.plan.width) + " " + Px(d.height),
                       "planetruss-report: " + FolderName(d.r.folder));
    Title(d, head);
    head += legend.text;
    if (shift != 0)
        head += "<g transform=\"translate(0 " + Px(-shift) + ")\">\n";
    std::string document = std::move(drawing);
    document.insert(0, head.text);
    document += labels;
    document += shift != 0 ? "</g>\n</svg>\n" : "</svg>\n";
    return document;
}

} // namespace

std::vector<std::string> PictureSvgPages(const Results& r, const PictureInfo& picture,
                                         const NumberStyle& style, std::string& note)
{
    const Model model = Connected(r);
    const Forces forces = ForcesOf(r, picture, style.digits);
    const std::vector<bool> governing = GoverningLabels(forces);
    Drawing d{r, picture, style, model, forces, governing};
    if (DrawsResults(d))
        d.arrows = ArrowsOf(r, DrawsReactions(d), style.digits);
    // Every drawing before the last one only finds where things go, and writes nothing.
    d.svg.sketch = d.labels.sketch = true;
    bool fits = ChoosePlan(d);
    std::vector<std::pair<size_t, size_t>> pages;
    std::vector<Pt> taken;
    for (int tries = 0;; tries++) {
        // The strips are laid out apart again, then closed up afresh; a kept sketch has them
        // apart already.
        if (!d.onlyNumbersToPlace)
            d.raise.clear();
        RouteToPages(d, {});
        // One strip laid out afresh is drawn as it is laid out, where no force needs a leader
        // line, which only the drawing draws. Otherwise the plan is sketched, its strips closed
        // up, then drawn; where no force needs a leader line, the drawing makes the sketch's
        // choices again: each strip keeps clear of the next once closed up, so its labels find
        // the same places.
        const bool drawnAsLaidOut = d.plan.strips == 1 && !d.onlyNumbersToPlace;
        d.svg.sketch = d.labels.sketch = !drawnAsLaidOut;
        d.leaders = false;
        DrawWithinSides(d, fits);
        if (!drawnAsLaidOut || d.leadersWanted > 0) {
            // Strips that need more than one page are written onto their pages as they are
            // drawn, each page's found from where the sketch finds the strips.
            RouteToPages(d, Paginate(d, CloseUpStrips(d)));
            d.svg.sketch = d.labels.sketch = false;
            d.leaders = true;
            d.replay = d.leadersWanted == 0;
            DrawAll(d, fits);
            d.replay = false;
        }
        DrawCuts(d);
        taken = StripExtents(d);
        pages = Paginate(d, taken);
        if (!OnThesePages(d, pages)) {
            // The leader lines, which only the drawing draws, reach further than the sketch
            // found: the same drawing, onto the pages it takes.
            RouteToPages(d, pages);
            DrawAll(d, fits);
            DrawCuts(d);
            taken = StripExtents(d);
        }
        const double over = Overflow(d, taken, pages);
        if (over <= 0 || tries == 5)
            break;
        // A strip taller than a page is what shrinks: the header and the legend keep their size.
        d.shrink *= std::clamp(PageRoom(d) / (PageRoom(d) + over) - 0.01, 0.5, 0.99);
    }
    if (d.leftOut > 0)
        note = "the picture leaves out " + Plural(static_cast<size_t>(d.leftOut), "part", "parts") +
               " of the deflected shape or the reactions that cannot be drawn";
    if (pages.size() == 1) {
        // The margins kept for arrows and labels that are not there are cut off.
        const std::vector<double> extent = d.scene.Extent();
        return {PageDocument(d, std::move(d.svg.text), d.labels.text, extent[1],
                             std::min(d.legendTop, extent[3] + 20))};
    }
    FinishPages(d);
    std::vector<std::string> documents;
    d.pages = pages.size();
    for (d.page = 0; d.page < pages.size(); d.page++) {
        const auto [first, last] = pages[d.page];
        Drawing::PageText& text = d.pageTexts[d.page];
        documents.push_back(PageDocument(d, std::move(text.svg.text), text.labels.text,
                                         taken[first].x, taken[last - 1].y + 20));
    }
    return documents;
}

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
