/*
 * Works out, from the results alone, the plain numbers that a picture is laid out and labelled
 * with; nothing is drawn here. Geometry goes through Normalised, then Connected, whose cutXs and
 * crossing are what Cuts chooses from. Forces go through ForcesOf, whose sorted labels
 * GoverningLabels marks by position, so the labels must not be reordered between the two. Loads
 * and reactions go through Resultants into ArrowsOf. The functions share no state, and sizes are
 * judged against the largest of their kind.
 */
#include "picture_model.h"

#include "numbers_for_people.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

Model Normalised(const Results& r)
{
    Model m;
    double largest = 0;
    for (const NodeResult& n : r.nodes)
        largest = std::fmax(largest, std::fmax(std::fabs(n.x), std::fabs(n.y)));
    // Coordinates 0, 3000 and 6000 give unit 6000 and positions 0, 0.5 and 1. The fallback to 1
    // avoids dividing by zero or by infinity.
    m.unit = largest > 0 && std::isfinite(largest) ? largest : 1;
    for (const NodeResult& n : r.nodes)
        m.at.push_back({n.x / m.unit, n.y / m.unit});
    // The first node seeds the extent, so a truss lying wholly away from the origin does not have
    // 0 drawn into it. With no nodes the extent stays 0.
    for (size_t i = 0; i < m.at.size(); i++) {
        const Pt p = m.at[i];
        m.x0 = i == 0 ? p.x : std::min(m.x0, p.x);
        m.x1 = i == 0 ? p.x : std::max(m.x1, p.x);
        m.y0 = i == 0 ? p.y : std::min(m.y0, p.y);
        m.y1 = i == 0 ? p.y : std::max(m.y1, p.y);
    }
    return m;
}

Model Connected(const Results& r)
{
    Model m = Normalised(r);
    m.ends.assign(r.nodes.size(), {});
    for (const MemberResult& mr : r.members)
        for (const int e : {0, 1})
            m.ends[static_cast<size_t>(mr.end[e])].push_back({mr.member, e});
    m.cutXs.clear();
    for (const Pt p : m.at)
        m.cutXs.push_back(p.x);
    // std::unique drops only adjacent equals, so the sort must come first. The comparison is
    // exact: two x that differ by rounding remain two cuts.
    std::sort(m.cutXs.begin(), m.cutXs.end());
    m.cutXs.erase(std::unique(m.cutXs.begin(), m.cutXs.end()), m.cutXs.end());
    m.crossing.assign(m.cutXs.size(), 0);
    for (size_t k = 0; k < m.cutXs.size(); k++)
        for (const MemberResult& mr : r.members) {
            const double a = m.at[static_cast<size_t>(mr.end[0])].x;
            const double b = m.at[static_cast<size_t>(mr.end[1])].x;
            // Both comparisons are strict, so a member that ends at the cut does not cross it and
            // a vertical one crosses nothing. A member from 0 to 0.5 counts at 0.25 but not at
            // 0.5.
            m.crossing[k] += std::min(a, b) < m.cutXs[k] && m.cutXs[k] < std::max(a, b);
        }
    return m;
}

double SmallerDimension(const Model& m)
{
    const double w = m.x1 - m.x0, h = m.y1 - m.y0;
    const double smaller = std::min(w, h), larger = std::max(w, h);
    // An extent of 1 by 0.2 gives 0.2, while 1 by 0.01 counts as a line and gives 0.1. The result
    // is 0 only when the extent has no size at all.
    return smaller > 0.02 * larger ? smaller : 0.1 * larger;
}

std::vector<double> Motion(const Results& r)
{
    // Node n has its x at 2n and its y at 2n + 1, the layout DrawOverlay reads. Entries that a
    // short mode does not reach stay 0.
    std::vector<double> u(2 * r.nodes.size(), 0.0);
    if (r.mechanism)
        for (size_t dof = 0; dof < u.size() && dof < r.mode.size(); dof++)
            u[dof] = r.mode[dof];
    else
        for (const NodeResult& n : r.nodes) {
            u[2 * static_cast<size_t>(n.node)] = n.ux;
            u[2 * static_cast<size_t>(n.node) + 1] = n.uy;
        }
    return u;
}

namespace {

// An envelope member's label: its governing tension and compression, each with what governs
// it ("923.5 T ULS1 / 43.5 C ULS2"), one of them where the other is 0, and "0" where both are.
void EnvelopeText(Force& label, const EnvelopeForce& e, double largest, int digits)
{
    std::string text, by;
    for (const auto& [value, name] : {std::pair<double, const std::string&>{e.tension, e.tensionBy},
                                      {e.compression, e.compressionBy}}) {
        const std::string force = DrawnForce(value, largest, digits);
        // The test is on the spelled text, so a side that is written as 0 drops out together with
        // the name of its case.
        if (force == "0")
            continue;
        text += (text.empty() ? "" : " / ") + force + (name.empty() ? "" : " " + name);
        by += (by.empty() ? "" : " / ") + name;
    }
    label.text = text.empty() ? "0" : text;
    label.by = by;
}

} // namespace

Forces ForcesOf(const Results& r, const PictureInfo& picture, int digits)
{
    Forces f;
    const bool envelope = !picture.envelope.empty();
    for (const MemberResult& m : r.members) {
        double value = m.force, other = 0;
        if (envelope) {
            const EnvelopeForce& e = picture.envelope[static_cast<size_t>(m.member)];
            // The side of larger magnitude becomes the value, tension on a tie: 200 and -300 give
            // value -300 and other 200. A NaN tension fails the comparison and lands in other,
            // which is why other is checked for being finite too.
            const bool tension = e.tension >= -e.compression;
            value = tension ? e.tension : e.compression;
            other = tension ? e.compression : e.tension;
            f.known = f.known && std::isfinite(other);
        }
        f.labels.push_back({m.member, value, other, "", ""});
        // Filled in the order of r.members but read by member number when the bars are drawn, so
        // the two orders must agree.
        f.drawn.push_back(value);
        f.known = f.known && std::isfinite(value);
        f.largest = std::fmax(f.largest, std::fabs(value));
    }
    // This needs the final largest force, so it cannot join the loop above, and it needs the
    // labels still in member order, so it must precede the clearing and the sort.
    for (const Force& label : f.labels)
        f.reverses.push_back(envelope && std::fabs(label.other) > RoundingNoise * f.largest);
    if (r.mechanism || !f.known)
        f.labels.clear();
    // Equal magnitudes keep their member order, so the placing order is repeatable. NaN has been
    // cleared away by now; it would break the ordering the sort relies on.
    std::stable_sort(f.labels.begin(), f.labels.end(), [](const Force& a, const Force& b) {
        return std::fabs(a.value) > std::fabs(b.value);
    });
    for (Force& label : f.labels) {
        if (envelope)
            EnvelopeText(label, picture.envelope[static_cast<size_t>(label.member)], f.largest,
                         digits);
        else
            label.text = DrawnForce(label.value, f.largest, digits);
    }
    return f;
}

std::vector<bool> GoverningLabels(const Forces& f)
{
    std::vector<bool> governing(f.labels.size(), false);
    // The size of the list, one past the last index, stands for "none found yet".
    size_t tension = f.labels.size(), compression = f.labels.size();
    const auto tensionOf = [&](size_t i) {
        return std::fmax(f.labels[i].value, f.labels[i].other);
    };
    const auto compressionOf = [&](size_t i) {
        return std::fmin(f.labels[i].value, f.labels[i].other);
    };
    for (size_t i = 0; i < f.labels.size(); i++) {
        const double t = tensionOf(i), c = compressionOf(i);
        if (t > 0 && (tension == f.labels.size() || t > tensionOf(tension)))
            tension = i;
        if (c < 0 && (compression == f.labels.size() || c < compressionOf(compression)))
            compression = i;
        // With a largest force of 100, labels of 60 and -50 pass here, but -45 does not; it is
        // marked below if it is the largest compression.
        governing[i] = f.largest > 0 && std::fmax(t, -c) >= Governing * f.largest;
    }
    // The noise limit keeps a mere rounding residue from being forced onto the picture as the
    // largest of its sign.
    if (tension < f.labels.size() && tensionOf(tension) > RoundingNoise * f.largest)
        governing[tension] = true;
    if (compression < f.labels.size() && -compressionOf(compression) > RoundingNoise * f.largest)
        governing[compression] = true;
    return governing;
}

std::vector<Resultant> Resultants(const std::vector<DofForce>& forces)
{
    std::vector<Resultant> list;
    for (const DofForce& f : forces) {
        if (f.force == 0)
            continue;
        // Only the last entry is compared, so a node's directions must be adjacent in the input.
        // Forces of 5 in x and -2 in y at node 3 become one resultant {3, 5, -2}.
        if (list.empty() || list.back().node != f.node)
            list.push_back({f.node, 0, 0});
        (f.direction == 0 ? list.back().fx : list.back().fy) = f.force;
    }
    return list;
}

double Magnitude(double x, double y)
{
    // Scaling by the larger component keeps the ratios at 1 or below: (3, 4) gives 4 * hypot(0.75,
    // 1) = 5. Infinity must return first, since infinity over infinity is NaN.
    const double scale = std::fmax(std::fabs(x), std::fabs(y));
    if (std::isinf(scale))
        return scale; // whatever the other component, NaN included
    return scale > 0 ? scale * std::hypot(x / scale, y / scale) : 0;
}

namespace {

constexpr double ArrowShortest = 50, ArrowLongest = 120, ArrowDecades = 4;

// An arrow's length grows with the logarithm of its force, from the shortest at ArrowDecades
// decades below the largest force to the longest at the largest.
double ArrowLength(double force, double largest)
{
    if (!(largest > 0) || !(force > 0))
        return ArrowShortest;
    // A force of a hundredth of the largest is 2 decades above the bottom of the range, so its
    // arrow is 50 + 70 * 2 / 4 = 85 long. Smaller than a ten-thousandth is clamped to 50.
    const double decades = std::log10(force / largest) + ArrowDecades;
    return std::clamp(ArrowShortest + (ArrowLongest - ArrowShortest) * decades / ArrowDecades,
                      ArrowShortest, ArrowLongest);
}

// The text of a resultant: its magnitude, or its signed components where both are non-zero.
std::string ResultantText(const Resultant& f, double largest, int digits)
{
    if (f.fx != 0 && f.fy != 0)
        return "(" + Readable(f.fx, largest, digits) + ", " + Readable(f.fy, largest, digits) + ")";
    return Readable(Magnitude(f.fx, f.fy), largest, digits);
}

} // namespace

Arrows ArrowsOf(const Results& r, bool reactions, int digits)
{
    const std::vector<Resultant> loads = Resultants(r.loads);
    const std::vector<Resultant> held =
        reactions ? Resultants(r.reactions) : std::vector<Resultant>{};
    // Loads and reactions share one largest force, so their arrow lengths can be compared with
    // each other.
    double largest = 0;
    for (const std::vector<Resultant>* list : {&loads, &held})
        for (const Resultant& f : *list)
            largest = std::fmax(largest, Magnitude(f.fx, f.fy));
    Arrows arrows;
    const auto add = [&](const Resultant& f, bool reaction) {
        arrows.list.push_back({f, ArrowLength(Magnitude(f.fx, f.fy), largest), reaction,
                               ResultantText(f, largest, digits)});
    };
    for (const Resultant& f : loads)
        add(f, false);
    for (const Resultant& f : held) {
        const double magnitude = Magnitude(f.fx, f.fy);
        // A component at noise level is set to 0 on its own, so a nearly vertical reaction gets a
        // vertical arrow and a single number instead of a pair.
        if (!std::isfinite(magnitude))
            arrows.notFinite++;
        else if (magnitude > RoundingNoise * largest)
            add({f.node, std::fabs(f.fx) > RoundingNoise * largest ? f.fx : 0,
                 std::fabs(f.fy) > RoundingNoise * largest ? f.fy : 0},
                true);
    }
    return arrows;
}

std::vector<double> Cuts(const Model& m, int count)
{
    const std::vector<double>& xs = m.cutXs;
    const std::vector<int>& crossing = m.crossing;
    std::vector<double> cuts{m.x0};
    const double width = m.x1 - m.x0;
    for (int i = 1; i < count; i++) {
        const double target = m.x0 + width * i / count;
        double best = target, bestScore = HUGE_VAL;
        for (size_t k = 0; k < xs.size(); k++) {
            const double x = xs[k];
            if (x <= cuts.back())
                continue;
            // Each crossing member costs as much as half a strip's width of distance. For width 1
            // in 2 strips, a node at the target 0.5 with 2 crossings scores 0.5 and loses to one
            // at 0.6 with 1 crossing, which scores 0.35.
            const double score = crossing[k] * 0.5 * width / count + std::fabs(x - target);
            if (score < bestScore) {
                bestScore = score;
                best = x;
            }
        }
        cuts.push_back(best);
    }
    cuts.push_back(m.x1);
    return cuts;
}

std::string DrawnForce(double force, double largest, int digits)
{
    return std::isfinite(force) ? ForceText(force, largest, digits)
                                : Readable(force, largest, digits);
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    // Only the middle element has to land in its place, so a full sort is not needed; {4, 1, 3, 2}
    // gives 3. The reordering happens in the by-value parameter.
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}
