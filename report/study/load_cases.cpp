// Each load case is read by the input stage itself, with the loads stream opened on its file,
// so that its records are checked and stored as loads.txt's are, with the same messages naming
// the file. The stiffness does not depend on the loads: one inversion serves every case, and
// each case's displacements are the product of that Flex with its loads, summed in the order
// of the displacement stage, from zero, so that they are planetruss's for that file to the bit.
#include "study.h"

#include "analysis.h"
#include "input.h"
#include "inputs.h"
#include "messages.h"
#include "model.h"
#include "numbers_for_people.h"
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

void CaseWarning(const std::string& what)
{
    KeepHeldLoad(what);
    warnings.push_back(what);
}

bool Unsaid(const std::string& what) { return said.insert(what).second; }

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
    TakeHeldLoads();
    ReadLoadCase(c.file.c_str());
    c.load.assign(Load, Load + last_dof + 1);
    c.held = TakeHeldLoads();
    c.results.warnings = warnings;
}

// The displacements of the loads in c.load, the checks of the analysis that depend on the
// loads, then the results as for loads.txt.
void Solve(LoadCase& c, const std::string& folder)
{
    for (int dof = 0; dof <= last_dof; dof++)
        Load[dof] = c.load[static_cast<size_t>(dof)];
    DisplacementsOfLoad();
    warnings = c.results.warnings;
    Untrusted = 0;
    CheckResults();
    c.results = GatherResults(folder, c.held);
    c.results.warnings = warnings;
}

// The factored sum of the cases' loads, in the order written, from zero.
void Combine(LoadCase& c, const CombinationOption& option, const std::vector<LoadCase>& cases)
{
    c.name = option.name;
    c.expression = option.expression;
    c.load.assign(static_cast<size_t>(last_dof) + 1, 0.0);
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

// The members' weight on their nodes: what falls on a restrained direction goes straight into
// its support, as a load of loads.txt there does.
void SelfWeightCase(LoadCase& c, const std::vector<double>& weight)
{
    c.load.assign(weight.size(), 0.0);
    c.held.assign(weight.size(), 0.0);
    for (size_t dof = 0; dof < weight.size(); dof++)
        (Fixed[dof] == 1 ? c.held : c.load)[dof] = weight[dof];
}

} // namespace

void SolveCases(Study& study, const StudyOptions& options, const std::string& folder,
                const Results& own, const std::function<void(const LoadCase&)>& solved,
                const std::function<void()>& combined)
{
    said.insert(own.warnings.begin(), own.warnings.end());
    std::vector<LoadCase>& cases = study.cases;
    const auto add = [&](const std::string& name, const std::string& file) -> LoadCase& {
        cases.emplace_back();
        cases.back().name = name;
        cases.back().file = file;
        return cases.back();
    };
    add(LoadsCase, "loads.txt");
    for (const CaseOption& c : options.cases)
        add(c.name, c.file);
    std::vector<LoadCase>& combinations = study.combinations;
    combinations.resize(options.combinations.size());

    void (*const warningSeen)(const std::string&) = WarningSeen;
    WarningSeen = CaseWarning;
    WarningIsNew = Unsaid;
    for (LoadCase& c : cases)
        ReadCase(c, folder);
    if (options.selfWeight)
        SelfWeightCase(add(SelfCase, "--self-weight"), options.selfLoad);
    for (size_t i = 0; i < combinations.size(); i++) {
        Combine(combinations[i], options.combinations[i], cases);
        Solve(combinations[i], folder);
        HeldWarnings(combinations[i], cases);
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

// One effect's range over what an envelope is over, by name.
void Govern(Extreme& max, Extreme& min, double high, double low, const std::string& by, bool first)
{
    if (first || high > max.value)
        max = {high, by};
    if (first || low < min.value)
        min = {low, by};
}

double Larger(double a, double b) { return std::fmax(std::fabs(a), std::fabs(b)); }

// What one envelope entry gives each effect: its value, or its range, with the node's
// largest displacement (for a range, the length of its largest ux and uy, which bounds it).
struct Source {
    std::vector<double> memberMax, memberMin, reactionMax, reactionMin, moved;
};

Source FromResults(const Results& r)
{
    Source s;
    for (const MemberResult& m : r.members) {
        s.memberMax.push_back(m.force);
        s.memberMin.push_back(m.force);
    }
    for (const DofForce& f : r.reactions) {
        s.reactionMax.push_back(f.force);
        s.reactionMin.push_back(f.force);
    }
    for (const NodeResult& n : r.nodes)
        s.moved.push_back(std::sqrt(n.ux * n.ux + n.uy * n.uy));
    return s;
}

template <typename Range, typename High, typename Low>
Source FromRanges(const std::vector<Range>& members, const std::vector<Range>& reactions,
                  const std::vector<Range>& ux, const std::vector<Range>& uy, High high, Low low)
{
    Source s;
    for (const Range& m : members) {
        s.memberMax.push_back(high(m));
        s.memberMin.push_back(low(m));
    }
    for (const Range& f : reactions) {
        s.reactionMax.push_back(high(f));
        s.reactionMin.push_back(low(f));
    }
    for (size_t i = 0; i < ux.size(); i++) {
        const double x = Larger(high(ux[i]), low(ux[i])), y = Larger(high(uy[i]), low(uy[i]));
        s.moved.push_back(std::sqrt(x * x + y * y));
    }
    return s;
}

Source FromName(const Study& study, const std::string& name)
{
    for (const std::vector<LoadCase>* list : {&study.cases, &study.combinations})
        for (const LoadCase& c : *list)
            if (c.name == name) {
                if (c.movingFactors.empty())
                    return FromResults(c.results);
                return FromRanges(
                    c.members, c.reactions, c.ux, c.uy,
                    [](const CombinedRange& r) { return r.max; },
                    [](const CombinedRange& r) { return r.min; });
            }
    const MovingCase& m = *FindMovingCase(study, name);
    return FromRanges(
        m.members, m.reactions, m.ux, m.uy, [](const MovingRange& r) { return r.max.value; },
        [](const MovingRange& r) { return r.min.value; });
}

void Build(Envelope& e, const Study& study)
{
    const Results& shape = EnvelopeShape(study);
    for (size_t k = 0; k < e.over.size(); k++) {
        const Source s = FromName(study, e.over[k]);
        const bool first = k == 0;
        if (first) {
            e.members.resize(shape.members.size());
            e.reactions.resize(shape.reactions.size());
            e.nodes.resize(shape.nodes.size());
        }
        for (size_t i = 0; i < e.members.size(); i++) {
            e.members[i].member = shape.members[i].member;
            Govern(e.members[i].max, e.members[i].min, s.memberMax[i], s.memberMin[i], e.over[k],
                   first);
        }
        for (size_t i = 0; i < e.reactions.size(); i++) {
            e.reactions[i].node = shape.reactions[i].node;
            e.reactions[i].direction = shape.reactions[i].direction;
            Govern(e.reactions[i].max, e.reactions[i].min, s.reactionMax[i], s.reactionMin[i],
                   e.over[k], first);
        }
        for (size_t i = 0; i < e.nodes.size(); i++) {
            e.nodes[i].node = shape.nodes[i].node;
            if (first || s.moved[i] > e.nodes[i].largest.value)
                e.nodes[i].largest = {s.moved[i], e.over[k]};
        }
    }
}

} // namespace

const Results& EnvelopeShape(const Study& study)
{
    return (study.combinations.empty() ? study.cases : study.combinations).front().results;
}

void HoldDownNotes(Study& study)
{
    const Results& shape = study.cases.front().results;
    std::vector<std::string> names;
    for (const std::vector<LoadCase>* list : {&study.cases, &study.combinations})
        for (const LoadCase& c : *list)
            names.push_back(c.name);
    for (const MovingCase& m : study.moving)
        names.push_back(m.option.name);
    std::vector<Source> sources;
    double largest = 0;
    for (const std::string& name : names) {
        sources.push_back(FromName(study, name));
        for (size_t i = 0; i < shape.reactions.size(); i++)
            largest = std::fmax(
                largest, Larger(sources.back().reactionMax[i], sources.back().reactionMin[i]));
    }
    for (size_t i = 0; i < shape.reactions.size(); i++) {
        if (shape.reactions[i].direction != 1)
            continue;
        Extreme lowest{0, ""};
        for (size_t k = 0; k < names.size(); k++)
            if (sources[k].reactionMin[i] < lowest.value)
                lowest = {sources[k].reactionMin[i], names[k]};
        // Rounding noise is no uplift.
        if (!(lowest.value < -1e-9 * largest))
            continue;
        study.notes.push_back("node " + std::to_string(shape.reactions[i].node) +
                              " in y must hold the truss down: its reaction is " +
                              Readable(lowest.value, 0, 4) + ", downward, under " + lowest.by +
                              "; a bearing that only pushes up lets it lift");
    }
}

void BuildEnvelopes(Study& study, const StudyOptions& options)
{
    std::vector<Envelope>& envelopes = study.envelopes;
    for (const EnvelopeOption& o : options.envelopes) {
        Envelope e;
        e.name = o.name;
        e.named = true;
        for (const Term& t : o.over)
            e.over.push_back(t.name);
        envelopes.push_back(e);
    }
    if (envelopes.empty()) {
        Envelope e;
        e.name = "envelope";
        e.overCombinations = !study.combinations.empty();
        if (e.overCombinations) {
            for (const LoadCase& c : study.combinations)
                e.over.push_back(c.name);
        } else {
            for (const LoadCase& c : study.cases)
                e.over.push_back(c.name);
            for (const MovingCase& m : study.moving)
                e.over.push_back(m.option.name);
        }
        envelopes.push_back(e);
    }
    for (Envelope& e : envelopes)
        Build(e, study);
}
