// Trains and lanes moved along the influence path, and the combinations that hold them. Every
// influence line is straight between path nodes, so the effect of a train is straight in its
// position between two positions where an axle stands on a path node: its extremes are at such
// positions, where each axle is placed exactly (the axle that stands on the node is on it, not
// rounded past it). A lane loads the parts of the line of the sign that makes the effect
// worse: the positive and the negative areas, each integrated exactly, piece by piece.
#include "study.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// Each effect by path node: the member forces, the reactions, then ux and uy of every node.
std::vector<std::vector<double>> EffectLines(const Influence& f)
{
    std::vector<std::vector<double>> lines;
    for (size_t k = 0; k < f.path.size(); k++) {
        std::vector<double> row = f.forces[k];
        row.insert(row.end(), f.reactions[k].begin(), f.reactions[k].end());
        row.insert(row.end(), f.moves[k].begin(), f.moves[k].end());
        lines.push_back(row);
    }
    return lines;
}

// Adds `load` standing at `at` along the path, through the lines. An axle beyond either end
// carries nothing onto the path.
void AddAxle(const std::vector<double>& p, const std::vector<std::vector<double>>& lines,
             double load, double at, std::vector<double>& effects)
{
    if (!(at >= 0 && at <= p.back()))
        return;
    const size_t next = static_cast<size_t>(std::upper_bound(p.begin(), p.end(), at) - p.begin());
    const size_t a = next - 1, b = std::min(next, p.size() - 1);
    const double panel = p[b] - p[a];
    const double t = panel > 0 ? (at - p[a]) / panel : 0;
    const std::vector<double>& fa = lines[a];
    const std::vector<double>& fb = lines[b];
    for (size_t e = 0; e < effects.size(); e++)
        effects[e] += load * ((1 - t) * fa[e] + t * fb[e]);
}

void Govern(MovingRange& range, double value, const Placement& at, bool first)
{
    if (first || value > range.max.value)
        range.max = {value, at};
    if (first || value < range.min.value)
        range.min = {value, at};
}

// The axles, in the order given, that stand on the path with axle `anchor` on `node`,
// travelling as `sign` says: the window of `byOffset` (the axles by offset, ascending) where
// the place AddAxle is given lies in the path, found by halving, since that place, rounded as
// it is, moves one way with the offset. Axles beyond either end carry nothing, so a train's
// work is that of the axles the path holds at once, however many more are typed.
void AxlesOnPath(const std::vector<Axle>& axles, const std::vector<size_t>& byOffset, double node,
                 double anchor, double sign, double length, std::vector<size_t>& on)
{
    const auto place = [&](size_t i) { return node + sign * (anchor - axles[i].offset); };
    // Forward, the place falls as the offset grows: first those beyond the end, then those on
    // the path, then those before its start; backward, the other way round.
    const auto beforeWindow = [&](size_t i) {
        const double x = place(i);
        return sign > 0 ? x > length : x < 0;
    };
    const auto inWindow = [&](size_t i) {
        const double x = place(i);
        return x >= 0 && x <= length;
    };
    const auto first = std::partition_point(byOffset.begin(), byOffset.end(), beforeWindow);
    const auto last = std::partition_point(first, byOffset.end(), inWindow);
    on.assign(first, last);
    std::sort(on.begin(), on.end());
}

// The train with axle `anchor` on each path node in turn, travelling both ways.
std::vector<MovingRange> MoveTrain(const Influence& f, const std::vector<Axle>& axles,
                                   int& positions)
{
    const std::vector<std::vector<double>> lines = EffectLines(f);
    const std::vector<double>& p = f.position;
    std::vector<MovingRange> ranges(lines.front().size());
    std::vector<double> effects(ranges.size());
    std::vector<size_t> byOffset(axles.size()), on;
    for (size_t i = 0; i < axles.size(); i++)
        byOffset[i] = i;
    std::stable_sort(byOffset.begin(), byOffset.end(),
                     [&](size_t a, size_t b) { return axles[a].offset < axles[b].offset; });
    bool first = true;
    for (const bool forward : {true, false}) {
        const double sign = forward ? 1 : -1;
        for (const double node : p)
            for (const Axle& anchor : axles) {
                std::fill(effects.begin(), effects.end(), 0.0);
                AxlesOnPath(axles, byOffset, node, anchor.offset, sign, p.back(), on);
                for (const size_t i : on)
                    AddAxle(p, lines, axles[i].load,
                            node + sign * (anchor.offset - axles[i].offset), effects);
                const Placement at{node + sign * anchor.offset, forward, true};
                for (size_t e = 0; e < effects.size(); e++)
                    Govern(ranges[e], effects[e], at, first);
                first = false;
                positions++;
            }
    }
    return ranges;
}

// The integrals of the positive and the negative parts of a line that is straight from (0, a)
// to (h, b).
void Areas(double a, double b, double h, double& positive, double& negative)
{
    if (a >= 0 && b >= 0) {
        positive += (a + b) / 2 * h;
    } else if (a <= 0 && b <= 0) {
        negative += (a + b) / 2 * h;
    } else {
        const double zero = a / (a - b) * h; // where the line crosses zero
        const double first = a * zero / 2, second = b * (h - zero) / 2;
        positive += a > 0 ? first : second;
        negative += a > 0 ? second : first;
    }
}

std::vector<MovingRange> LoadLane(const Influence& f, double w)
{
    const std::vector<std::vector<double>> lines = EffectLines(f);
    const std::vector<double>& p = f.position;
    std::vector<MovingRange> ranges(lines.front().size());
    for (size_t e = 0; e < ranges.size(); e++) {
        double positive = 0, negative = 0;
        for (size_t k = 1; k < p.size(); k++)
            Areas(lines[k - 1][e], lines[k][e], p[k] - p[k - 1], positive, negative);
        const MovingExtreme onPositive{w * positive, {0, true, true}};
        const MovingExtreme onNegative{w * negative, {0, true, false}};
        ranges[e] =
            w >= 0 ? MovingRange{onPositive, onNegative} : MovingRange{onNegative, onPositive};
    }
    return ranges;
}

// The effects of `ranges`, in the order of EffectLines, into the case's tables.
void Split(MovingCase& c, const std::vector<MovingRange>& ranges, const Influence& f)
{
    const size_t members = f.ends.size(), reactions = f.restrained.size();
    c.members.assign(ranges.begin(), ranges.begin() + static_cast<long>(members));
    c.reactions.assign(ranges.begin() + static_cast<long>(members),
                       ranges.begin() + static_cast<long>(members + reactions));
    for (size_t e = members + reactions; e < ranges.size(); e += 2) {
        c.ux.push_back(ranges[e]);
        c.uy.push_back(ranges[e + 1]);
    }
}

// The fixed part's value plus each moving load's factor times its extreme of the sign that
// makes the sum largest, or smallest.
CombinedRange Combined(double fixed, const std::vector<std::pair<const MovingCase*, double>>& terms,
                       const std::function<const MovingRange&(const MovingCase&)>& range)
{
    CombinedRange r{fixed, fixed, {}, {}};
    for (const auto& [moving, factor] : terms) {
        const MovingRange& m = range(*moving);
        const MovingExtreme& up = factor >= 0 ? m.max : m.min;
        const MovingExtreme& down = factor >= 0 ? m.min : m.max;
        r.max = r.max + factor * up.value;
        r.min = r.min + factor * down.value;
        r.maxAt.push_back(up.at);
        r.minAt.push_back(down.at);
    }
    return r;
}

} // namespace

std::vector<MovingCase> MoveLoads(const Influence& f, const StudyOptions& options)
{
    std::vector<MovingCase> moving;
    for (const MovingOption& o : options.moving) {
        MovingCase c;
        c.option = o;
        c.restrained = f.restrained;
        Split(c, o.lane ? LoadLane(f, o.loadPerLength) : MoveTrain(f, o.axles, c.positions), f);
        moving.push_back(c);
    }
    return moving;
}

const MovingCase* FindMovingCase(const Study& study, const std::string& name)
{
    for (const MovingCase& c : study.moving)
        if (c.option.name == name)
            return &c;
    return nullptr;
}

void CombineMoving(Study& study)
{
    for (LoadCase& c : study.combinations) {
        if (c.movingFactors.empty())
            continue;
        std::vector<std::pair<const MovingCase*, double>> terms;
        for (const auto& [name, factor] : c.movingFactors)
            terms.emplace_back(FindMovingCase(study, name), factor);
        const Results& r = c.results;
        for (size_t i = 0; i < r.members.size(); i++)
            c.members.push_back(
                Combined(r.members[i].force, terms,
                         [i](const MovingCase& m) -> const MovingRange& { return m.members[i]; }));
        for (size_t i = 0; i < r.reactions.size(); i++)
            c.reactions.push_back(Combined(
                r.reactions[i].force, terms,
                [i](const MovingCase& m) -> const MovingRange& { return m.reactions[i]; }));
        for (size_t i = 0; i < r.nodes.size(); i++) {
            c.ux.push_back(
                Combined(r.nodes[i].ux, terms,
                         [i](const MovingCase& m) -> const MovingRange& { return m.ux[i]; }));
            c.uy.push_back(
                Combined(r.nodes[i].uy, terms,
                         [i](const MovingCase& m) -> const MovingRange& { return m.uy[i]; }));
        }
    }
}
