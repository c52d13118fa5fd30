#include "results.h"

#include "analysis.h"
#include "inputs.h"
#include "model.h"
#include "soundness.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

std::vector<std::string> warningsSeen;

std::vector<NodeResult> Nodes()
{
    std::vector<NodeResult> nodes;
    for (int n = 0; n <= LastNode; n++)
        nodes.push_back({n,
                         x[0][n],
                         x[1][n],
                         delta[2 * n],
                         delta[2 * n + 1],
                         {Fixed[2 * n] == 1, Fixed[2 * n + 1] == 1}});
    return nodes;
}

std::vector<MemberResult> Members()
{
    std::vector<MemberResult> members;
    for (int m = 0; m <= LastMember; m++) {
        const double force = AxialForce(m, delta);
        members.push_back({m, {End[0][m], End[1][m]}, L[m], EA[m], force, force * L[m] / EA[m]});
    }
    return members;
}

// The force each degree of freedom must receive to hold the members at their elongations:
// the unrestrained stiffness times the displacements, member by member. A member in tension
// pulls its end 0 towards end 1, so end 0 must be held back along -c and end 1 along +c, c the
// direction cosines from end 0 to end 1.
std::vector<double> HoldingForces(const std::vector<MemberResult>& members)
{
    std::vector<double> holding(last_dof + 1, 0.0);
    for (const MemberResult& m : members)
        for (int d = 0; d <= 1; d++) {
            const double along = m.force * xDiff[d][m.member] / m.length;
            holding[2 * m.end[0] + d] -= along;
            holding[2 * m.end[1] + d] += along;
        }
    return holding;
}

std::vector<DofForce> Loads()
{
    std::vector<DofForce> loads;
    for (int dof = 0; dof <= last_dof; dof++)
        if (Load[dof] != 0)
            loads.push_back({dof / 2, dof % 2, Load[dof]});
    return loads;
}

std::vector<DofForce> Reactions(const std::vector<double>& holding)
{
    std::vector<DofForce> reactions;
    for (int dof = 0; dof <= last_dof; dof++)
        if (Fixed[dof] == 1)
            reactions.push_back({dof / 2, dof % 2, holding[dof] - Load[dof]});
    return reactions;
}

// Loads plus reactions must balance; at a free degree of freedom the holding force must equal
// the load.
Equilibrium Balance(const std::vector<double>& holding)
{
    Equilibrium e{{0, 0}, 0, 0, 0, -1};
    for (int dof = 0; dof <= last_dof; dof++) {
        const int node = dof / 2, d = dof % 2;
        const double force = Fixed[dof] == 1 ? holding[dof] : Load[dof];
        e.sum[d] += force;
        e.moment += d == 1 ? x[0][node] * force : -x[1][node] * force;
        e.largestload = std::fmax(e.largestload, std::fabs(Load[dof]));
        if (Fixed[dof] == 1)
            continue;
        const double residual = std::fabs(holding[dof] - Load[dof]);
        if (e.residualdof < 0 || !(residual <= e.residual)) {
            e.residual = residual;
            e.residualdof = dof;
        }
    }
    return e;
}

std::vector<DofForce> Moves()
{
    std::vector<DofForce> moves;
    for (int dof = 0; dof <= last_dof; dof++)
        if (!(std::fabs(Mode[dof]) < ModeRounding))
            moves.push_back({dof / 2, dof % 2, Mode[dof]});
    return moves;
}

// What planetruss writes to MemberTensions.txt for these forces, line by line as it does.
std::string TensionsText(const std::vector<MemberResult>& members)
{
    std::string text;
    for (const MemberResult& m : members) {
        char line[TensionLineRoom];
        text.append(line, TensionLine(line, m.member, m.force));
    }
    return text;
}

bool OlderThanInputs(const fs::path& file, const std::string& folder)
{
    std::error_code error;
    const auto written = fs::last_write_time(file, error);
    for (const char* input : {"members.txt", "nodes.txt", "loads.txt", "supports.txt"}) {
        const auto changed = fs::last_write_time(InFolder(folder, input), error);
        if (!error && changed > written)
            return true;
    }
    return false;
}

void CheckTensionsFile(Results& r)
{
    const fs::path file = InFolder(r.folder, "MemberTensions.txt");
    std::ifstream in(file, std::ios::binary);
    if (!in.is_open()) {
        r.tensions = TensionsFile::Missing;
        return;
    }
    std::ostringstream text;
    text << in.rdbuf();
    r.tensions =
        text.str() == TensionsText(r.members) ? TensionsFile::Matches : TensionsFile::Differs;
    r.tensionsOlder = OlderThanInputs(file, r.folder);
}

bool AllFinite(const Results& r)
{
    for (const NodeResult& n : r.nodes)
        if (!std::isfinite(n.ux) || !std::isfinite(n.uy))
            return false;
    for (const MemberResult& m : r.members)
        if (!std::isfinite(m.force))
            return false;
    return true;
}

} // namespace

void CollectWarning(const std::string& what) { warningsSeen.push_back(what); }

const char* DirectionName(int direction) { return direction == 0 ? "x" : "y"; }

Results GatherResults(const std::string& folder)
{
    Results r;
    r.folder = folder;
    r.nodes = Nodes();
    r.members = Members();
    const std::vector<double> holding = HoldingForces(r.members);
    r.loads = Loads();
    r.reactions = Reactions(holding);
    r.equilibrium = Balance(holding);
    r.warnings = warningsSeen;
    r.mechanism = Mechanism == 1;
    if (r.mechanism) {
        r.mode.assign(Mode, Mode + last_dof + 1);
        r.moves = Moves();
    }
    r.finite = AllFinite(r);
    CheckTensionsFile(r);
    return r;
}
