// The report's one seam over the solver. The stages of src/ work on the program-wide arrays,
// which hold loads.txt's solution for the rest of the report; every other load the report
// reads or solves goes through here, and each routine puts back the arrays, the checks'
// verdict and the warning hooks as it found them. Above this, the report works on values.
#pragma once

#include "results.h"

#include <string>
#include <utility>
#include <vector>

// A loads file as the input stage reads it, with the same checks and messages as loads.txt.
struct LoadsRead {
    std::vector<double> load;          // per degree of freedom, 0 on the supports
    std::vector<double> held;          // the loads that fall on the supports
    std::vector<std::string> warnings; // what the input stage said of them
};

// The loads of `file` (taken from `folder` when relative); a bad file ends the run as a bad
// loads.txt does.
LoadsRead ReadLoads(const std::string& file, const std::string& folder);

// The results of `load`, with `held` on the supports, as planetruss would give them for those
// loads: its displacements, summed in the solve stage's own order, and the checks that depend
// on the loads. Their warnings follow `warnings`; standard error has each warning once.
Results Solve(const std::vector<double>& load, const std::vector<double>& held,
              const std::vector<std::string>& warnings, const std::string& folder);

// The truss as read: each node's (x, y) and each member's end nodes.
struct Geometry {
    std::vector<std::pair<double, double>> nodes;
    std::vector<std::pair<int, int>> ends;
};

Geometry ModelGeometry();

// Warnings standard error has already had, which Solve and ReadLoads do not print again.
void AlreadySaid(const std::vector<std::string>& warnings);

// A load on one degree of freedom alone: the displacements, each member's force and the
// reaction of each restrained direction, in the order of the degrees of freedom (no reactions
// for SolveWithEA).
struct UnitSolution {
    std::vector<double> moves, forces, reactions;
};

// `load` on each degree of freedom of `dofs` in turn.
std::vector<UnitSolution> SolveUnitLoads(const std::vector<int>& dofs, double load);

// Each of `loads` (per degree of freedom) with the members' EA replaced by `ea`: the stiffness
// assembled and inverted again by the stages, the displacements their own product of Flex and
// the load. The displacements and the member forces of each; the model's EA, stiffness and
// flexibility are put back after.
std::vector<UnitSolution> SolveWithEA(const std::vector<double>& ea,
                                      const std::vector<std::vector<double>>& loads);
