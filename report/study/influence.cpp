// Influence lines from the flexibility matrix: a unit load on one degree of freedom moves the
// structure by that column of Flex, so every path node's load costs one product, not a solve.
// A load between two path nodes is shared by them in proportion to its distance from each, as
// a deck stringer between them would share it; so the lines are straight between path nodes,
// and a train's force is the sum of its axles' loads times the line where each axle stands.
#include "study.h"

#include "messages.h"
#include "solve.h"
#include "usage.h"

#include <algorithm>
#include <cmath>

namespace {

bool Joined(const Geometry& g, int a, int b)
{
    for (const auto& [p, q] : g.ends)
        if ((p == a && q == b) || (p == b && q == a))
            return true;
    return false;
}

double PanelLength(const Geometry& g, int a, int b)
{
    const auto [xa, ya] = g.nodes[static_cast<size_t>(a)];
    const auto [xb, yb] = g.nodes[static_cast<size_t>(b)];
    const double dx = xb - xa, dy = yb - ya;
    return std::sqrt(dx * dx + dy * dy);
}

// What a member is in the truss, by its direction: a chord lies within 10 degrees of the
// horizontal, a vertical within 10 degrees of the vertical, and a diagonal between.
enum class Kind { Chord, Diagonal, Vertical };

Kind KindOf(const Influence& f, int m)
{
    const auto [a, b] = f.ends[static_cast<size_t>(m)];
    const double dx =
        std::fabs(f.nodes[static_cast<size_t>(b)].first - f.nodes[static_cast<size_t>(a)].first);
    const double dy =
        std::fabs(f.nodes[static_cast<size_t>(b)].second - f.nodes[static_cast<size_t>(a)].second);
    const double slope = 0.17632698070846498; // tan 10 degrees
    if (dy <= slope * dx)
        return Kind::Chord;
    return dx <= slope * dy ? Kind::Vertical : Kind::Diagonal;
}

// The members drawn by default: the chord, the diagonal and the vertical of largest ordinate
// (each kind the truss has), then the others from the largest ordinate down, six in all, in
// that order.
std::vector<int> LargestLines(const Influence& f)
{
    std::vector<std::pair<double, int>> largest;
    for (int m = 0; m < static_cast<int>(f.ends.size()); m++) {
        double size = 0;
        for (const std::vector<double>& at : f.forces)
            size = std::fmax(size, std::fabs(at[static_cast<size_t>(m)]));
        largest.emplace_back(-size, m);
    }
    // Ordinates equal but for rounding (a symmetric truss's mirror members) rank as equal, so
    // that the lower member number is drawn whatever the rounding of its EA.
    double top = 0;
    for (const auto& [size, m] : largest)
        top = std::fmax(top, -size);
    if (top > 0)
        for (auto& [size, m] : largest)
            size = std::round(size / top * 1e9);
    std::stable_sort(largest.begin(), largest.end());
    std::vector<int> drawn;
    for (const Kind kind : {Kind::Chord, Kind::Diagonal, Kind::Vertical})
        for (const auto& [size, m] : largest)
            if (KindOf(f, m) == kind) {
                drawn.push_back(m);
                break;
            }
    for (size_t i = 0; i < largest.size() && drawn.size() < 6; i++)
        if (std::find(drawn.begin(), drawn.end(), largest[i].second) == drawn.end())
            drawn.push_back(largest[i].second);
    return drawn;
}

} // namespace

void CheckPath(const StudyOptions& options)
{
    const Geometry g = ModelGeometry();
    const int lastNode = static_cast<int>(g.nodes.size()) - 1;
    const int lastMember = static_cast<int>(g.ends.size()) - 1;
    const std::vector<int>& path = options.pathNodes;
    for (const int node : path)
        if (node > lastNode)
            BadUsage("--influence: node " + std::to_string(node) + " of the path \"" +
                     options.path + "\" is not in nodes.txt (nodes 0.." + std::to_string(lastNode) +
                     ")");
    for (const int member : options.influenceMembers)
        if (member > lastMember)
            BadUsage("--influence-members: member " + std::to_string(member) +
                     " is not in members.txt (members 0.." + std::to_string(lastMember) + ")");
    double length = 0;
    for (size_t i = 1; i < path.size(); i++)
        length += PanelLength(g, path[i - 1], path[i]);
    if (!path.empty() && !std::isfinite(length))
        BadUsage("--influence: the path \"" + options.path +
                 "\" is too long for double arithmetic");
    if (!options.moving.empty() && length == 0)
        BadUsage(std::string(options.moving.front().lane ? "--lane" : "--train") + ": the path \"" +
                 options.path + "\" has no length to move along");
    for (size_t i = 1; i < path.size(); i++)
        if (!Joined(g, path[i - 1], path[i]))
            Warn("influence path: no member joins nodes " + std::to_string(path[i - 1]) + " and " +
                 std::to_string(path[i]) +
                 ", which follow each other on it; a load between them is shared by the two "
                 "nodes as a deck stringer would share it");
}

Influence InfluenceLines(const StudyOptions& options, const Results& own)
{
    Influence f;
    f.pathText = options.path;
    f.path = options.pathNodes;
    f.direction = options.direction;
    f.load = options.load;
    for (const MemberResult& m : own.members)
        f.ends.emplace_back(m.end[0], m.end[1]);
    for (const NodeResult& n : own.nodes) {
        f.nodes.emplace_back(n.x, n.y);
        for (int d = 0; d <= 1; d++)
            if (n.fixed[d])
                f.restrained.emplace_back(n.node, d);
    }
    std::vector<int> dofs;
    for (size_t i = 0; i < f.path.size(); i++) {
        const int node = f.path[i];
        if (i == 0) {
            f.position.push_back(0);
        } else {
            const auto [x0, y0] = f.nodes[static_cast<size_t>(f.path[i - 1])];
            const auto [x1, y1] = f.nodes[static_cast<size_t>(node)];
            const double dx = x1 - x0, dy = y1 - y0;
            f.position.push_back(f.position.back() + std::sqrt(dx * dx + dy * dy));
        }
        dofs.push_back(2 * node + f.direction);
    }
    for (UnitSolution& s : SolveUnitLoads(dofs, f.load)) {
        f.forces.push_back(std::move(s.forces));
        f.reactions.push_back(std::move(s.reactions));
        f.moves.push_back(std::move(s.moves));
    }
    f.drawn = options.influenceMembers.empty() ? LargestLines(f) : options.influenceMembers;
    return f;
}
