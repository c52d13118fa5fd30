// Influence lines from the flexibility matrix: a unit load on one degree of freedom moves the
// structure by that column of Flex, so every path node's load costs one product, not a solve.
// A load between two path nodes is shared by them in proportion to its distance from each, as
// a deck stringer between them would share it; so the lines are straight between path nodes,
// and a train's force is the sum of its axles' loads times the line where each axle stands.
#include "study.h"

#include "analysis.h"
#include "messages.h"
#include "model.h"
#include "usage.h"

#include <algorithm>
#include <cmath>

namespace {

bool Joined(int a, int b)
{
    for (int m = 0; m <= LastMember; m++)
        if ((End[0][m] == a && End[1][m] == b) || (End[0][m] == b && End[1][m] == a))
            return true;
    return false;
}

double PanelLength(int a, int b)
{
    const double dx = x[0][b] - x[0][a], dy = x[1][b] - x[1][a];
    return std::sqrt(dx * dx + dy * dy);
}

// The reaction of each restrained direction under the displacements u and the load `load` on
// degree of freedom k: what the members bring to it, less that load where it falls on it.
std::vector<double> UnitReactions(const std::vector<double>& forces, int k, double load)
{
    std::vector<double> holding(static_cast<size_t>(last_dof + 1), 0.0);
    for (int m = 0; m <= LastMember; m++)
        for (int d = 0; d <= 1; d++) {
            const double along = forces[static_cast<size_t>(m)] * xDiff[d][m] / L[m];
            holding[2 * End[0][m] + d] -= along;
            holding[2 * End[1][m] + d] += along;
        }
    std::vector<double> reactions;
    for (int dof = 0; dof <= last_dof; dof++)
        if (Fixed[dof] == 1)
            reactions.push_back(holding[static_cast<size_t>(dof)] - (dof == k ? load : 0.0));
    return reactions;
}

bool FlexFinite()
{
    for (int i = 0; i <= last_dof; i++)
        for (int j = 0; j <= last_dof; j++)
            if (!std::isfinite(Flex[i][j]))
                return false;
    return true;
}

// The displacements under `load` on degree of freedom k alone, as the displacement stage sums
// them from zero over every column. With Flex and the load finite every other column adds a
// zero, and zeros added to the sum's starting +0 leave +0: each sum is then +0 plus its one
// product, which needs no pass over the row.
void UnitDisplacements(int k, double load, bool finite, std::vector<double>& u)
{
    const double applied = Fixed[k] == 1 ? 0 : load;
    if (finite && std::isfinite(applied)) {
        for (int i = 0; i <= last_dof; i++)
            u[static_cast<size_t>(i)] = 0.0 + Flex[i][k] * applied;
        return;
    }
    std::fill(Load, Load + last_dof + 1, 0.0);
    Load[k] = applied;
    DisplacementsOfLoad();
    u.assign(delta, delta + last_dof + 1);
}

// What a member is in the truss, by its direction: a chord lies within 10 degrees of the
// horizontal, a vertical within 10 degrees of the vertical, and a diagonal between.
enum class Kind { Chord, Diagonal, Vertical };

Kind KindOf(int m)
{
    const double dx = std::fabs(x[0][End[1][m]] - x[0][End[0][m]]);
    const double dy = std::fabs(x[1][End[1][m]] - x[1][End[0][m]]);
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
    for (int m = 0; m <= LastMember; m++) {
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
            if (KindOf(m) == kind) {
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
    const std::vector<int>& path = options.pathNodes;
    for (const int node : path)
        if (node > LastNode)
            BadUsage("--influence: node " + std::to_string(node) + " of the path \"" +
                     options.path + "\" is not in nodes.txt (nodes 0.." + std::to_string(LastNode) +
                     ")");
    for (const int member : options.influenceMembers)
        if (member > LastMember)
            BadUsage("--influence-members: member " + std::to_string(member) +
                     " is not in members.txt (members 0.." + std::to_string(LastMember) + ")");
    double length = 0;
    for (size_t i = 1; i < path.size(); i++)
        length += PanelLength(path[i - 1], path[i]);
    if (!path.empty() && !std::isfinite(length))
        BadUsage("--influence: the path \"" + options.path +
                 "\" is too long for double arithmetic");
    if (!options.moving.empty() && length == 0)
        BadUsage(std::string(options.moving.front().lane ? "--lane" : "--train") + ": the path \"" +
                 options.path + "\" has no length to move along");
    for (size_t i = 1; i < path.size(); i++)
        if (!Joined(path[i - 1], path[i]))
            Warn("influence path: no member joins nodes " + std::to_string(path[i - 1]) + " and " +
                 std::to_string(path[i]) +
                 ", which follow each other on it; a load between them is shared by the two "
                 "nodes as a deck stringer would share it");
}

void SolveInfluence(Study& study, const StudyOptions& options)
{
    Influence& f = study.influence;
    f.pathText = options.path;
    f.path = options.pathNodes;
    f.direction = options.direction;
    f.load = options.load;
    const bool finite = FlexFinite();
    std::vector<double> u(static_cast<size_t>(last_dof + 1));
    // The unit loads go through Load and delta, which hold loads.txt's solution for the rest
    // of the report.
    const std::vector<double> load(Load, Load + last_dof + 1), moved(delta, delta + last_dof + 1);
    for (size_t i = 0; i < f.path.size(); i++) {
        const int node = f.path[i];
        if (i == 0) {
            f.position.push_back(0);
        } else {
            f.position.push_back(f.position.back() + PanelLength(f.path[i - 1], node));
        }
        const int k = 2 * node + f.direction;
        UnitDisplacements(k, f.load, finite, u);
        f.forces.emplace_back();
        for (int m = 0; m <= LastMember; m++)
            f.forces.back().push_back(AxialForce(m, u.data()));
        f.reactions.push_back(UnitReactions(f.forces.back(), k, f.load));
        f.moves.push_back(u);
    }
    for (int dof = 0; dof <= last_dof; dof++)
        if (Fixed[dof] == 1)
            f.restrained.emplace_back(dof / 2, dof % 2);
    std::copy(load.begin(), load.end(), Load);
    std::copy(moved.begin(), moved.end(), delta);
    for (int m = 0; m <= LastMember; m++)
        f.ends.emplace_back(End[0][m], End[1][m]);
    for (int n = 0; n <= LastNode; n++)
        f.nodes.emplace_back(x[0][n], x[1][n]);
    f.drawn = options.influenceMembers.empty() ? LargestLines(f) : options.influenceMembers;
    study.hasInfluence = true;
}
