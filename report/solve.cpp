#include "solve.h"

#include "MatrixInvert.h"
#include "analysis.h"
#include "input.h"
#include "inputs.h"
#include "messages.h"
#include "model.h"
#include "run.h"
#include "soundness.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <set>

namespace {

// The warnings of the load being read or solved, and every warning standard error has had: the
// checks of each load say again what they said of the others, which is printed once.
std::vector<std::string> warnings;
std::set<std::string> said;

void CaseWarning(const std::string& what)
{
    KeepHeldLoad(what);
    warnings.push_back(what);
}

bool Unsaid(const std::string& what) { return said.insert(what).second; }

// For its lifetime the warnings go to `warnings` and are printed once, and Load, delta and
// Untrusted may be used: then all are as they were.
class Borrowed {
public:
    Borrowed()
        : warningSeen_(WarningSeen), warningIsNew_(WarningIsNew), untrusted_(Untrusted),
          load_(Load, Load + last_dof + 1), delta_(delta, delta + last_dof + 1)
    {
        WarningSeen = CaseWarning;
        WarningIsNew = Unsaid;
    }
    Borrowed(const Borrowed&) = delete;
    Borrowed& operator=(const Borrowed&) = delete;
    ~Borrowed()
    {
        std::copy(load_.begin(), load_.end(), Load);
        std::copy(delta_.begin(), delta_.end(), delta);
        Untrusted = untrusted_;
        WarningIsNew = warningIsNew_;
        WarningSeen = warningSeen_;
    }

private:
    void (*warningSeen_)(const std::string&);
    bool (*warningIsNew_)(const std::string&);
    int untrusted_;
    std::vector<double> load_, delta_;
};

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
std::vector<double> UnitDisplacements(int k, double load, bool finite)
{
    const double applied = Fixed[k] == 1 ? 0 : load;
    if (finite && std::isfinite(applied)) {
        std::vector<double> u(static_cast<size_t>(last_dof + 1));
        for (int i = 0; i <= last_dof; i++)
            u[static_cast<size_t>(i)] = 0.0 + Flex[i][k] * applied;
        return u;
    }
    std::fill(Load, Load + last_dof + 1, 0.0);
    Load[k] = applied;
    DisplacementsOfLoad();
    return {delta, delta + last_dof + 1};
}

// The reaction of each restrained direction under the member forces and the load `load` on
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

} // namespace

LoadsRead ReadLoads(const std::string& file, const std::string& folder)
{
    const Borrowed borrowed;
    const bool absolute = std::filesystem::path(file).is_absolute();
    lds.close();
    errno = 0;
    lds.clear();
    lds.open(absolute ? file : InFolder(folder, file.c_str()));
    ldsErrno = lds.is_open() ? 0 : errno;
    warnings.clear();
    TakeHeldLoads();
    ReadLoadCase(file.c_str());
    LoadsRead read;
    read.load.assign(Load, Load + last_dof + 1);
    read.held = TakeHeldLoads();
    read.warnings = warnings;
    return read;
}

Results Solve(const std::vector<double>& load, const std::vector<double>& held,
              const std::vector<std::string>& read, const std::string& folder)
{
    const Borrowed borrowed;
    std::copy(load.begin(), load.end(), Load);
    DisplacementsOfLoad();
    warnings = read;
    Untrusted = 0;
    CheckResults();
    Results r = GatherResults(folder, held);
    r.warnings = warnings;
    return r;
}

Geometry ModelGeometry()
{
    Geometry g;
    for (int n = 0; n <= LastNode; n++)
        g.nodes.emplace_back(x[0][n], x[1][n]);
    for (int m = 0; m <= LastMember; m++)
        g.ends.emplace_back(End[0][m], End[1][m]);
    return g;
}

void AlreadySaid(const std::vector<std::string>& warnings)
{
    said.insert(warnings.begin(), warnings.end());
}

std::vector<UnitSolution> SolveUnitLoads(const std::vector<int>& dofs, double load)
{
    const Borrowed borrowed;
    const bool finite = FlexFinite();
    std::vector<UnitSolution> solutions;
    for (const int k : dofs) {
        UnitSolution s;
        s.moves = UnitDisplacements(k, load, finite);
        for (int m = 0; m <= LastMember; m++)
            s.forces.push_back(AxialForce(m, s.moves.data()));
        s.reactions = UnitReactions(s.forces, k, load);
        solutions.push_back(s);
    }
    return solutions;
}

std::vector<UnitSolution> SolveWithEA(const std::vector<double>& ea,
                                      const std::vector<std::vector<double>>& loads)
{
    const Borrowed borrowed;
    const std::vector<double> given(EA, EA + LastMember + 1);
    std::vector<double> k, flex;
    for (int i = 0; i <= last_dof; i++) {
        k.insert(k.end(), K[i], K[i] + last_dof + 1);
        flex.insert(flex.end(), Flex[i], Flex[i] + last_dof + 1);
    }
    std::copy(ea.begin(), ea.end(), EA);
    for (int i = 0; i <= last_dof; i++)
        std::fill(K[i], K[i] + last_dof + 1, 0.0);
    AssembleStiffness();
    ApplyRestraints();
    Invert(last_dof, K, Flex);
    std::vector<UnitSolution> solutions;
    for (const std::vector<double>& load : loads) {
        std::copy(load.begin(), load.end(), Load);
        DisplacementsOfLoad();
        UnitSolution s;
        s.moves.assign(delta, delta + last_dof + 1);
        for (int m = 0; m <= LastMember; m++)
            s.forces.push_back(AxialForce(m, delta));
        solutions.push_back(s);
    }
    std::copy(given.begin(), given.end(), EA);
    const size_t n = static_cast<size_t>(last_dof) + 1;
    for (size_t i = 0; i < n; i++) {
        std::copy(k.begin() + static_cast<long>(i * n), k.begin() + static_cast<long>((i + 1) * n),
                  K[i]);
        std::copy(flex.begin() + static_cast<long>(i * n),
                  flex.begin() + static_cast<long>((i + 1) * n), Flex[i]);
    }
    return solutions;
}
