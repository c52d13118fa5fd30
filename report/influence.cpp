// Influence lines from the flexibility matrix: a unit load on one degree of freedom moves the
// structure by that column of Flex, so every path node's load costs one product, not a solve.
// A load between two path nodes is shared by them in proportion to its distance from each, as
// a deck stringer between them would share it; so the lines are straight between path nodes,
// and a train's force is the sum of its axles' loads times the line where each axle stands.
#include "study.h"

#include "analysis.h"
#include "messages.h"
#include "model.h"
#include "options.h"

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

bool FlexFinite()
{
    for (int i = 0; i <= last_dof; i++)
        for (int j = 0; j <= last_dof; j++)
            if (!std::isfinite(Flex[i][j]))
                return false;
    return true;
}

// The displacements under `load` on degree of freedom k alone, as the displacement stage sums
// them from zero over every column. With a finite Flex every other column adds a zero, which
// leaves a non-zero sum as it is: the sum is then the one product, and only a zero one needs
// the whole sum for the sign of its zero.
void UnitDisplacements(int k, double load, bool finite, std::vector<double>& u)
{
    std::vector<double> loads(static_cast<size_t>(last_dof + 1), 0.0);
    loads[static_cast<size_t>(k)] = Fixed[k] == 1 ? 0 : load;
    for (int i = 0; i <= last_dof; i++) {
        const double product = Flex[i][k] * loads[static_cast<size_t>(k)];
        if (finite && product != 0) {
            u[static_cast<size_t>(i)] = product;
            continue;
        }
        double sum = 0;
        for (int j = 0; j <= last_dof; j++)
            sum = sum + Flex[i][j] * loads[static_cast<size_t>(j)];
        u[static_cast<size_t>(i)] = sum;
    }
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
    bool length = false;
    for (size_t i = 1; i < path.size(); i++)
        length = length || x[0][path[i]] != x[0][path[i - 1]] || x[1][path[i]] != x[1][path[i - 1]];
    if (!options.train.empty() && !length)
        BadUsage("--train: the path \"" + options.path + "\" has no length to move along");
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
    for (size_t i = 0; i < f.path.size(); i++) {
        const int node = f.path[i];
        if (i == 0) {
            f.position.push_back(0);
        } else {
            const int last = f.path[i - 1];
            const double dx = x[0][node] - x[0][last], dy = x[1][node] - x[1][last];
            f.position.push_back(f.position.back() + std::sqrt(dx * dx + dy * dy));
        }
        UnitDisplacements(2 * node + f.direction, f.load, finite, u);
        f.forces.emplace_back();
        for (int m = 0; m <= LastMember; m++)
            f.forces.back().push_back(AxialForce(m, u.data()));
    }
    for (int m = 0; m <= LastMember; m++)
        f.ends.emplace_back(End[0][m], End[1][m]);
    for (int n = 0; n <= LastNode; n++)
        f.nodes.emplace_back(x[0][n], x[1][n]);
    f.drawn = options.influenceMembers.empty() ? LargestLines(f) : options.influenceMembers;
    study.hasInfluence = true;
}

namespace {

// Adds `load` standing at `at` along the path to the forces, through the influence lines.
void AddAxle(const Influence& f, double load, double at, std::vector<double>& forces)
{
    const std::vector<double>& p = f.position;
    if (at < 0 || at > p.back())
        return;
    const size_t next = static_cast<size_t>(std::upper_bound(p.begin(), p.end(), at) - p.begin());
    const size_t a = next - 1, b = std::min(next, p.size() - 1);
    const double panel = p[b] - p[a];
    const double t = panel > 0 ? (at - p[a]) / panel : 0;
    const std::vector<double>& fa = f.forces[a];
    const std::vector<double>& fb = f.forces[b];
    for (size_t m = 0; m < forces.size(); m++)
        forces[m] += load * ((1 - t) * fa[m] + t * fb[m]);
}

} // namespace

void MoveTrain(Study& study, const StudyOptions& options)
{
    const Influence& f = study.influence;
    Train& train = study.train;
    train.axles = options.train;
    const std::vector<double>& p = f.position;
    double shortest = 0, longest = 0;
    for (size_t i = 1; i < p.size(); i++)
        if (p[i] > p[i - 1] && (shortest == 0 || p[i] - p[i - 1] < shortest))
            shortest = p[i] - p[i - 1];
    for (const Axle& axle : train.axles)
        longest = std::fmax(longest, axle.offset);
    const double step = shortest / 20, reach = p.back() + longest;
    const size_t members = f.ends.size();
    train.members.resize(members);
    std::vector<double> forces(members);
    bool first = true;
    for (const bool forward : {true, false}) {
        // The first axle's positions: steps over the whole reach, and wherever an axle is on a
        // path node, which is where a force can turn.
        std::vector<double> positions;
        const size_t steps = static_cast<size_t>(std::ceil(reach / step));
        for (size_t k = 0; k <= steps; k++) {
            const double along = std::fmin(static_cast<double>(k) * step, reach);
            positions.push_back(forward ? along : p.back() - along);
        }
        for (const double node : p)
            for (const Axle& axle : train.axles)
                positions.push_back(forward ? node + axle.offset : node - axle.offset);
        for (const double at : positions) {
            std::fill(forces.begin(), forces.end(), 0.0);
            for (const Axle& axle : train.axles)
                AddAxle(f, axle.load, forward ? at - axle.offset : at + axle.offset, forces);
            for (size_t m = 0; m < members; m++) {
                TrainMember& t = train.members[m];
                t.member = static_cast<int>(m);
                if (first || forces[m] > t.max.force)
                    t.max = {forces[m], at, forward};
                if (first || forces[m] < t.min.force)
                    t.min = {forces[m], at, forward};
            }
            first = false;
            train.positions++;
        }
    }
    study.hasTrain = true;
}
