// The cases and combinations solved. The stiffness does not depend on the loads: one inversion
// serves every case, and each case's displacements are the product of that Flex with its
// loads, summed in the order of the displacement stage, from zero, so that they are
// planetruss's for that file to the bit.
#include "study.h"

#include "solve.h"

namespace {

// A combination takes its cases' loads on supports with them: its section says where each
// came from, naming the case.
void HeldWarnings(LoadCase& c, const std::vector<LoadCase>& cases)
{
    for (const auto& [name, factor] : c.factors)
        for (const LoadCase& k : cases)
            if (k.name == name)
                for (const std::string& warning : k.results.warnings)
                    if (warning.find(" falls on a support (") != std::string::npos)
                        c.results.warnings.push_back(
                            std::string("case ").append(name).append(": ").append(warning));
}

void SolveCase(LoadCase& c, const std::string& folder)
{
    c.results = Solve(c.load, c.held, c.results.warnings, folder);
}

} // namespace

void SolveCases(Study& study, const std::string& folder)
{
    for (LoadCase& c : study.combinations) {
        SolveCase(c, folder);
        HeldWarnings(c, study.cases);
    }
    for (LoadCase& c : study.cases)
        SolveCase(c, folder);
    for (const std::vector<LoadCase>* list : {&study.cases, &study.combinations})
        for (const LoadCase& c : *list)
            study.untrusted = study.untrusted || c.results.untrusted;
}
