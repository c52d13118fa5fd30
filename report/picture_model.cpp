/*
 * Results are turned here into the quantities a picture is laid out from: scaled positions,
 * motions, member forces with their label texts, resultants, and the cuts between strips. The
 * functions keep no state and hand over plain values; GoverningLabels works on the Forces that
 * ForcesOf has filled, and Cuts on the Model from Normalised. Nodes and members are used as
 * indices by their numbers, so the lists must be in that order. Values that are not finite are
 * turned into words rather than digits when they are written.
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
    // Dividing by the largest coordinate brings positions within -1 to 1 whatever the truss's
    // size: nodes (0, 0) and (6, 3) become (0, 0) and (1, 0.5). With all coordinates zero, or one
    // infinite, the unit is 1 and nothing is scaled.
    m.unit = largest > 0 && std::isfinite(largest) ? largest : 1;
    for (const NodeResult& n : r.nodes)
        m.at.push_back({n.x / m.unit, n.y / m.unit});
    for (size_t i = 0; i < m.at.size(); i++) {
        const Pt p = m.at[i];
        m.x0 = i == 0 ? p.x : std::min(m.x0, p.x);
        m.x1 = i == 0 ? p.x : std::max(m.x1, p.x);
        m.y0 = i == 0 ? p.y : std::min(m.y0, p.y);
        m.y1 = i == 0 ? p.y : std::max(m.y1, p.y);
    }
    return m;
}

double SmallerDimension(const Model& m)
{
    const double w = m.x1 - m.x0, h = m.y1 - m.y0;
    const double smaller = std::min(w, h), larger = std::max(w, h);
    // A flat or nearly flat truss has no useful smaller side, so a tenth of the larger stands in:
    // 10 by 0 gives 1, while 10 by 3 gives 3. It is 0 when all nodes coincide.
    return smaller > 0.02 * larger ? smaller : 0.1 * larger;
}

std::vector<double> Motion(const Results& r)
{
    // Two entries per node, x at 2n and y at 2n + 1. A mechanism has its mode here instead of
    // displacements; entries the mode does not reach stay 0.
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

Forces ForcesOf(const Results& r, const PictureInfo& picture, int digits)
{
    Forces f;
    const bool envelope = !picture.envelope.empty();
    for (const MemberResult& m : r.members) {
        double value = m.force;
        if (envelope) {
            const EnvelopeForce& e = picture.envelope[static_cast<size_t>(m.member)];
            // The side of larger size is the one drawn, tension winning a tie. With tension 30 and
            // compression -50 the value is -50, and 30 becomes a second label.
            value = e.tension >= -e.compression ? e.tension : e.compression;
            const double other = e.tension >= -e.compression ? e.compression : e.tension;
            f.labels.push_back({m.member, value, false, ""});
            if (other != 0)
                f.labels.push_back({m.member, other, true, ""});
        } else {
            f.labels.push_back({m.member, value, false, ""});
        }
        f.drawn.push_back(value);
        f.known = f.known && std::isfinite(value);
        f.largest = std::fmax(f.largest, std::fabs(value));
    }
    // Cleared before the sort because a NaN force would leave its comparison without a consistent
    // order. `drawn` and `largest` are kept.
    if (r.mechanism || !f.known)
        f.labels.clear();
    std::stable_sort(f.labels.begin(), f.labels.end(), [](const Force& a, const Force& b) {
        return std::fabs(a.value) > std::fabs(b.value);
    });
    // The texts wait for this loop because they depend on `largest`, which is final only once all
    // members have been seen.
    for (Force& label : f.labels)
        label.text = DrawnForce(label.value, f.largest, digits);
    return f;
}

std::vector<bool> GoverningLabels(const Forces& f)
{
    // The list's size serves as "none found yet". The greatest tension and compression are flagged
    // even when below the Governing share, unless they are mere rounding noise: with -100 and 2,
    // the 2 is still considered as the greatest tension.
    std::vector<bool> governing(f.labels.size(), false);
    size_t tension = f.labels.size(), compression = f.labels.size();
    for (size_t i = 0; i < f.labels.size(); i++) {
        const double v = f.labels[i].value;
        if (v > 0 && (tension == f.labels.size() || v > f.labels[tension].value))
            tension = i;
        if (v < 0 && (compression == f.labels.size() || v < f.labels[compression].value))
            compression = i;
        governing[i] = f.largest > 0 && std::fabs(v) >= Governing * f.largest;
    }
    for (const size_t i : {tension, compression})
        if (i < f.labels.size() && std::fabs(f.labels[i].value) > RoundingNoise * f.largest)
            governing[i] = true;
    return governing;
}

std::vector<Resultant> Resultants(const std::vector<DofForce>& forces)
{
    std::vector<Resultant> list;
    for (const DofForce& f : forces) {
        if (f.force == 0)
            continue;
        // Only the last entry is compared, so a node's forces must stand next to each other in the
        // input. A node whose forces are all zero gets no resultant.
        if (list.empty() || list.back().node != f.node)
            list.push_back({f.node, 0, 0});
        (f.direction == 0 ? list.back().fx : list.back().fy) = f.force;
    }
    return list;
}

double Magnitude(double x, double y)
{
    const double scale = std::fmax(std::fabs(x), std::fabs(y));
    if (std::isinf(scale))
        return scale; // whatever the other component, NaN included
    // The components are divided by the larger before hypot and the result is scaled back: 3 and 4
    // give 4 * hypot(0.75, 1) = 5. A zero vector returns 0 without dividing.
    return scale > 0 ? scale * std::hypot(x / scale, y / scale) : 0;
}

std::vector<double> Cuts(const Results& r, const Model& m, int count)
{
    std::vector<double> xs;
    for (const Pt p : m.at)
        xs.push_back(p.x);
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    std::vector<double> cuts{m.x0};
    const double width = m.x1 - m.x0;
    for (int i = 1; i < count; i++) {
        const double target = m.x0 + width * i / count;
        double best = target, bestScore = HUGE_VAL;
        for (const double x : xs) {
            if (x <= cuts.back())
                continue;
            int crossing = 0;
            for (const MemberResult& mr : r.members) {
                const double a = m.at[static_cast<size_t>(mr.end[0])].x;
                const double b = m.at[static_cast<size_t>(mr.end[1])].x;
                crossing += std::min(a, b) < x && x < std::max(a, b);
            }
            // Each member cut through costs half a strip's width, weighed against the distance
            // from the even spacing. With width 12 and 3 strips that is 2: a node at the target 4
            // crossed by one member scores 2 and loses to an uncrossed node at 5, which scores 1.
            // Members that merely end at x are not counted.
            const double score = crossing * 0.5 * width / count + std::fabs(x - target);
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

std::string DrawnNumber(double value, double largest, int digits)
{
    if (std::isnan(value))
        return "not a number";
    if (std::isinf(value))
        return value > 0 ? "too large" : "too large (negative)";
    return Readable(value, largest, digits);
}

std::string DrawnForce(double force, double largest, int digits)
{
    return std::isfinite(force) ? ForceText(force, largest, digits)
                                : DrawnNumber(force, largest, digits);
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    // For an even count this is the upper of the two middle values: 1, 2, 3, 4 gives 3. The vector
    // is taken by value because nth_element reorders it.
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}
