#include "results.h"

#include "analysis.h"
#include "inputs.h"
#include "messages.h"
#include "model.h"
#include "numbers.h"
#include "soundness.h"
#include "texts.h"

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

std::vector<std::string> warningsSeen;
constexpr double Rounding = DBL_EPSILON / 2;
// Beyond this bound the structure is warned nearly singular already, and the balance check
// still says how far out its results are.
constexpr double NearlySingular = 1e-5;
std::vector<double> heldLoads(MaxDofs, 0.0);

double HeldAt(const std::vector<double>& held, int dof)
{
    return held.empty() ? 0.0 : held[static_cast<size_t>(dof)];
}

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

std::vector<DofForce> Held(const std::vector<double>& held)
{
    std::vector<DofForce> loads;
    for (int dof = 0; dof <= last_dof; dof++)
        if (Fixed[dof] == 1 && HeldAt(held, dof) != 0)
            loads.push_back({dof / 2, dof % 2, HeldAt(held, dof)});
    return loads;
}

std::vector<DofForce> Reactions(const std::vector<double>& holding, const std::vector<double>& held)
{
    std::vector<DofForce> reactions;
    for (int dof = 0; dof <= last_dof; dof++)
        if (Fixed[dof] == 1)
            reactions.push_back({dof / 2, dof % 2, holding[dof] - Load[dof] - HeldAt(held, dof)});
    return reactions;
}

// Loads plus reactions must balance; at a free degree of freedom the holding force must equal
// the load. At a support the load it takes and its reaction together are the holding force.
Equilibrium Balance(const std::vector<double>& holding, const std::vector<double>& held)
{
    Equilibrium e{{0, 0}, 0, 0, 0, -1};
    for (int dof = 0; dof <= last_dof; dof++) {
        const int node = dof / 2, d = dof % 2;
        const double force = Fixed[dof] == 1 ? holding[dof] : Load[dof];
        e.sum[d] += force;
        e.moment += d == 1 ? x[0][node] * force : -x[1][node] * force;
        e.largestload = std::fmax(e.largestload, std::fabs(Load[dof]));
        e.largestload = std::fmax(e.largestload, std::fabs(HeldAt(held, dof)));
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
    const std::string file = InFolder(r.folder, "MemberTensions.txt");
    // planetruss writes one line per member, so a longer file cannot be its output.
    const size_t limit = static_cast<size_t>(MaxMembers) * TensionLineRoom;
    std::string text;
    switch (ReadSmallFile(file, limit, text)) {
    case SmallFile::Read:
        r.tensions =
            text == TensionsText(r.members) ? TensionsFile::Matches : TensionsFile::Differs;
        r.tensionsOlder = OlderThanInputs(file, r.folder);
        return;
    case SmallFile::Missing:
        r.tensions = TensionsFile::Missing;
        return;
    case SmallFile::NotRegular:
        r.tensionsUnread = "is not a regular file";
        break;
    case SmallFile::TooLarge:
        r.tensionsUnread =
            "is longer than planetruss writes for " + std::to_string(MaxMembers) + " members";
        break;
    case SmallFile::Unreadable:
        r.tensionsUnread = std::string("cannot be read (") + std::strerror(errno) + ")";
        break;
    }
    r.tensions = TensionsFile::Differs;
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

std::string Where(int node, int direction)
{
    return "node " + std::to_string(node) + " in " + DirectionName(direction);
}

// "the reaction at node 0 in x", "the reactions at node 0 in x, ... and 4 more", for at most
// five named.
std::string ReactionsNamed(const std::vector<std::string>& places)
{
    const size_t shown = 5;
    std::vector<std::string> names = places;
    if (places.size() > shown) {
        names.resize(shown);
        names.push_back(std::to_string(places.size() - shown) + " more");
    }
    return (places.size() == 1 ? "the reaction at " : "the reactions at ") + Listed(names);
}

// Sums of finite forces that overflow: the reactions, the sums and the residual are not
// numbers although every force is.
void CheckFiniteSums(const Results& r, size_t& count)
{
    std::vector<std::string> places, names;
    for (const DofForce& f : r.reactions)
        if (!std::isfinite(f.force))
            places.push_back(Where(f.node, f.direction));
    if (!places.empty())
        names.push_back(ReactionsNamed(places));
    const Equilibrium& e = r.equilibrium;
    const bool sumx = !std::isfinite(e.sum[0]), sumy = !std::isfinite(e.sum[1]);
    if (sumx && sumy)
        names.emplace_back("the sums of forces in x and y");
    else if (sumx || sumy)
        names.push_back(std::string("the sum of forces in ") + DirectionName(sumx ? 0 : 1));
    if (!std::isfinite(e.moment))
        names.emplace_back("the moment about the origin");
    if (e.residualdof >= 0 && !std::isfinite(e.residual))
        names.push_back("the out-of-balance force at " +
                        Where(e.residualdof / 2, e.residualdof % 2));
    count = places.size() + names.size() - (places.empty() ? 0 : 1) + (sumx && sumy ? 1 : 0);
    if (!names.empty())
        Distrust(Listed(names) +
                 (count == 1 ? " is not a finite number" : " are not finite numbers") +
                 ", though every displacement and member force is: the sums "
                 "overflow double arithmetic, so the reactions and the equilibrium check are not "
                 "valid");
}

// Loads and reactions must balance to rounding. Displacements formed as Flex × Load leave a
// residual of up to about the condition number times the unit roundoff of the loads, whatever
// the truss's orientation; more than that, and more than a millionth of the largest load, out
// of balance means the displacements are not the solution of the equations they came from.
void CheckBalance(const Results& r)
{
    const Equilibrium& e = r.equilibrium;
    const double entitled = std::fmin(ConditionEstimate() * Rounding, NearlySingular);
    const double allowed = std::fmax(1e-6, entitled) * e.largestload;
    const bool free = e.residualdof >= 0;
    if (std::fabs(e.sum[0]) <= allowed && std::fabs(e.sum[1]) <= allowed &&
        (!free || e.residual <= allowed))
        return;
    Distrust("the reactions do not balance the loads: the forces sum to " + NumberString(e.sum[0]) +
             " in x and " + NumberString(e.sum[1]) + " in y" +
             (free ? ", and " + Where(e.residualdof / 2, e.residualdof % 2) +
                         " is out of balance by " + NumberString(e.residual)
                   : std::string()) +
             ", against a largest load of " + NumberString(e.largestload) +
             " (more than a millionth of it, and more than the rounding the solve is entitled "
             "to); the displacements and tensions are not valid");
}

// The report's own checks, beside the stages': only on finite results, since the stages have
// warned about the others.
void CheckEquilibrium(const Results& r)
{
    if (!r.finite)
        return;
    size_t notfinite = 0;
    CheckFiniteSums(r, notfinite);
    if (notfinite == 0)
        CheckBalance(r);
}

} // namespace

void CollectWarning(const std::string& what)
{
    KeepHeldLoad(what);
    warningsSeen.push_back(what);
}

void KeepHeldLoad(const std::string& what)
{
    const int dof = 2 * Node + Direction;
    if (what.find(" falls on a support (supports.txt support record ") != std::string::npos &&
        dof >= 0 && dof < MaxDofs)
        heldLoads[static_cast<size_t>(dof)] = Load[dof];
}

std::vector<double> TakeHeldLoads()
{
    std::vector<double> held(heldLoads.begin(), heldLoads.begin() + (last_dof + 1));
    std::fill(heldLoads.begin(), heldLoads.end(), 0.0);
    return held;
}

const char* DirectionName(int direction) { return direction == 0 ? "x" : "y"; }

Results GatherResults(const std::string& folder, const std::vector<double>& held)
{
    Results r;
    r.folder = folder;
    r.nodes = Nodes();
    r.members = Members();
    const std::vector<double> holding = HoldingForces(r.members);
    r.loads = Loads();
    r.held = Held(held);
    r.reactions = Reactions(holding, held);
    r.equilibrium = Balance(holding, held);
    r.finite = AllFinite(r);
    CheckEquilibrium(r);
    r.warnings = warningsSeen;
    r.untrusted = Untrusted == 1;
    r.mechanism = Mechanism == 1;
    if (r.mechanism) {
        r.mode.assign(Mode, Mode + last_dof + 1);
        r.moves = Moves();
    }
    CheckTensionsFile(r);
    return r;
}
