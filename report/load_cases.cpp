// Each load case is read by the input stage itself, with the loads stream opened on its file,
// so that its records are checked and stored as loads.txt's are, with the same messages naming
// the file. The stiffness does not depend on the loads: one inversion serves every case, and
// each case's displacements are the product of that Flex with its loads, summed in the order
// of the displacement stage, from zero, so that they are planetruss's for that file to the bit.
#include "study.h"

#include "input.h"
#include "inputs.h"
#include "messages.h"
#include "model.h"
#include "run.h"
#include "soundness.h"

#include <cerrno>
#include <cmath>
#include <filesystem>
#include <functional>
#include <set>

namespace {

// The warnings of the load being read or solved, and every warning standard error has had: the
// checks of each load say again what they said of the others, which is printed once.
std::vector<std::string> warnings;
std::set<std::string> said;

void CaseWarning(const std::string& what) { warnings.push_back(what); }

bool Unsaid(const std::string& what) { return said.insert(what).second; }

// delta = Flex × Load as the displacement stage forms it.
void Displacements()
{
    for (int i = 0; i <= last_dof; i++) {
        delta[i] = 0;
        for (int j = 0; j <= last_dof; j++)
            delta[i] = delta[i] + Flex[i][j] * Load[j];
    }
}

// The loads of a case, read by the input stage from its file, with what it said of them.
void ReadCase(LoadCase& c, const std::string& folder)
{
    const bool absolute = std::filesystem::path(c.file).is_absolute();
    lds.close();
    errno = 0;
    lds.clear();
    lds.open(absolute ? c.file : InFolder(folder, c.file.c_str()));
    ldsErrno = lds.is_open() ? 0 : errno;
    warnings.clear();
    ReadLoadCase(c.file.c_str());
    c.load.assign(Load, Load + last_dof + 1);
    c.results.warnings = warnings;
}

// The displacements of the loads in c.load, the checks of the analysis that depend on the
// loads, then the results as for loads.txt.
void Solve(LoadCase& c, const std::string& folder)
{
    for (int dof = 0; dof <= last_dof; dof++)
        Load[dof] = c.load[static_cast<size_t>(dof)];
    Displacements();
    warnings = c.results.warnings;
    Untrusted = 0;
    CheckResults();
    c.results = GatherResults(folder);
    c.results.warnings = warnings;
}

// The factored sum of the cases' loads, in the order written, from zero.
void Combine(LoadCase& c, const CombinationOption& option, const std::vector<LoadCase>& cases)
{
    c.name = option.name;
    c.expression = option.expression;
    c.load.assign(static_cast<size_t>(last_dof) + 1, 0.0);
    for (const Term& term : option.terms)
        for (const LoadCase& k : cases)
            if (k.name == term.name) {
                c.factors.emplace_back(term.name, term.factor);
                for (size_t dof = 0; dof < c.load.size(); dof++)
                    c.load[dof] = c.load[dof] + term.factor * k.load[dof];
            }
}

} // namespace

void SolveCases(Study& study, const StudyOptions& options, const std::string& folder,
                const Results& own, const std::function<void(const LoadCase&)>& solved,
                const std::function<void()>& combined)
{
    said.insert(own.warnings.begin(), own.warnings.end());
    std::vector<LoadCase>& cases = study.cases;
    cases.push_back({LoadsCase, "loads.txt", "", {}, {}, {}});
    for (const CaseOption& c : options.cases)
        cases.push_back({c.name, c.file, "", {}, {}, {}});
    std::vector<LoadCase>& combinations = study.combinations;
    combinations.resize(options.combinations.size());

    void (*const warningSeen)(const std::string&) = WarningSeen;
    WarningSeen = CaseWarning;
    WarningIsNew = Unsaid;
    for (LoadCase& c : cases)
        ReadCase(c, folder);
    if (options.selfWeight)
        cases.push_back({SelfCase, "--self-weight", "", {}, options.selfLoad, {}});
    for (size_t i = 0; i < combinations.size(); i++) {
        Combine(combinations[i], options.combinations[i], cases);
        Solve(combinations[i], folder);
        solved(combinations[i]);
    }
    combined();
    for (LoadCase& c : cases) {
        Solve(c, folder);
        solved(c);
    }
    WarningIsNew = nullptr;
    WarningSeen = warningSeen;
    Untrusted = own.untrusted ? 1 : 0;
    for (const std::vector<LoadCase>* list : {&study.cases, &study.combinations})
        for (const LoadCase& c : *list)
            study.untrusted = study.untrusted || c.results.untrusted;
}

namespace {

void Govern(Extreme& max, Extreme& min, double value, const std::string& by, bool first)
{
    if (first || value > max.value)
        max = {value, by};
    if (first || value < min.value)
        min = {value, by};
}

} // namespace

void BuildEnvelope(Study& study)
{
    Envelope& e = study.envelope;
    e.overCombinations = !study.combinations.empty();
    const std::vector<LoadCase>& over = e.overCombinations ? study.combinations : study.cases;
    for (size_t k = 0; k < over.size(); k++) {
        const Results& r = over[k].results;
        const bool first = k == 0;
        if (first) {
            e.members.resize(r.members.size());
            e.reactions.resize(r.reactions.size());
            e.nodes.resize(r.nodes.size());
        }
        for (size_t i = 0; i < r.members.size(); i++) {
            e.members[i].member = r.members[i].member;
            Govern(e.members[i].max, e.members[i].min, r.members[i].force, over[k].name, first);
        }
        for (size_t i = 0; i < r.reactions.size(); i++) {
            e.reactions[i].node = r.reactions[i].node;
            e.reactions[i].direction = r.reactions[i].direction;
            Govern(e.reactions[i].max, e.reactions[i].min, r.reactions[i].force, over[k].name,
                   first);
        }
        for (size_t i = 0; i < r.nodes.size(); i++) {
            const NodeResult& n = r.nodes[i];
            const double moved = std::sqrt(n.ux * n.ux + n.uy * n.uy);
            e.nodes[i].node = n.node;
            if (first || moved > e.nodes[i].largest.value)
                e.nodes[i].largest = {moved, over[k].name};
        }
    }
    if (!study.hasTrain)
        return;
    for (size_t i = 0; i < study.train.members.size() && i < e.members.size(); i++) {
        const TrainMember& t = study.train.members[i];
        Govern(e.members[i].max, e.members[i].min, t.max.force, "train", false);
        Govern(e.members[i].max, e.members[i].min, t.min.force, "train", false);
    }
}
