// Combinations: the factored sums of the cases' loads, in the order written, from zero, so
// that a combination of fixed cases is planetruss's for a loads.txt of the summed loads.
#include "study.h"

namespace {

// The factored sum of the cases' loads, in the order written, from zero.
void Combine(LoadCase& c, const CombinationOption& option, const std::vector<LoadCase>& cases)
{
    c.name = option.name;
    c.expression = option.expression;
    c.load.assign(cases.front().load.size(), 0.0);
    c.held.assign(c.load.size(), 0.0);
    for (const Term& term : option.terms) {
        c.factors.emplace_back(term.name, term.factor);
        bool fixed = false;
        for (const LoadCase& k : cases)
            if (k.name == term.name) {
                fixed = true;
                for (size_t dof = 0; dof < c.load.size(); dof++) {
                    c.load[dof] = c.load[dof] + term.factor * k.load[dof];
                    c.held[dof] = c.held[dof] + term.factor * k.held[dof];
                }
            }
        if (!fixed)
            c.movingFactors.emplace_back(term.name, term.factor);
    }
}

} // namespace

std::vector<LoadCase> CombineCases(const StudyOptions& options, const std::vector<LoadCase>& cases)
{
    std::vector<LoadCase> combinations(options.combinations.size());
    for (size_t i = 0; i < combinations.size(); i++)
        Combine(combinations[i], options.combinations[i], cases);
    return combinations;
}
