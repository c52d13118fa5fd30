// Each load case is read by the input stage itself, with the loads stream opened on its file,
// so that its records are checked and stored as loads.txt's are. The stiffness does not depend
// on the loads: one inversion serves every case, and each case's displacements are the product
// of that Flex with its loads, summed in the order of the displacement stage, from zero, so
// that they are planetruss's for that file to the bit.
#include "study.h"

#include "input.h"
#include "inputs.h"
#include "messages.h"
#include "model.h"
#include "soundness.h"

#include <cerrno>
#include <cmath>
#include <filesystem>
#include <functional>
#include <iostream>
#include <set>
#include <streambuf>

namespace {

// The input stage names the loads file loads.txt; while a case is read its messages are
// passed on naming the case's file. The stage also reads the other three files again, and
// what it says of them was said by the first reading: only what concerns the loads is kept.
struct CaseRun {
    std::string shown;    // the loads file as the messages name it
    bool reading = false; // in the input stage, not in the checks of the results
    std::vector<std::string> warnings;
    std::set<std::string> said;     // warnings already on standard error
    std::ostream* errors = nullptr; // standard error itself, past CaseErrors
};
CaseRun run;

std::string Renamed(const std::string& what)
{
    const std::string stage = "loads.txt: ";
    if (what.compare(0, stage.size(), stage) != 0)
        return what;
    return run.shown + ": " + what.substr(stage.size());
}

void CaseWarning(const std::string& what)
{
    const std::string stage = "loads.txt: ";
    if (run.reading && what.compare(0, stage.size(), stage) != 0)
        return;
    const std::string text = Renamed(what);
    run.warnings.push_back(text);
    if (run.said.insert(text).second)
        *run.errors << ProgramName << ": warning: " << text << '\n' << std::flush;
}

// Standard error while a case runs: warnings are left to CaseWarning, which sees each one,
// and an error, the last line of a run, names the case's file.
class CaseErrors : public std::streambuf {
public:
    explicit CaseErrors(std::streambuf* to) : to_(to) {}

protected:
    int overflow(int c) override
    {
        if (c == traits_type::eof())
            return 0;
        const char text = static_cast<char>(c);
        xsputn(&text, 1);
        return c;
    }

    std::streamsize xsputn(const char* text, std::streamsize count) override
    {
        for (std::streamsize i = 0; i < count; i++) {
            line_ += text[i];
            if (text[i] == '\n')
                Pass();
        }
        return count;
    }

private:
    void Pass()
    {
        const std::string program = std::string(ProgramName) + ": ";
        if (line_.compare(0, program.size() + 9, program + "warning: ") != 0) {
            const std::string text = program + Renamed(line_.substr(program.size()));
            to_->sputn(text.data(), static_cast<std::streamsize>(text.size()));
            to_->pubsync();
        }
        line_.clear();
    }

    std::streambuf* to_;
    std::string line_;
};

// The four inputs opened again, the loads stream on `file`.
void ReopenInputs(const std::string& folder, const std::string& file)
{
    for (std::ifstream* in : {&mems, &nods, &lds, &sup})
        if (in->is_open())
            in->close();
    OpenInputs(folder);
    lds.close();
    errno = 0;
    lds.clear();
    lds.open(file);
    ldsErrno = lds.is_open() ? 0 : errno;
}

// delta = Flex × Load as the displacement stage forms it.
void Displacements()
{
    for (int i = 0; i <= last_dof; i++) {
        delta[i] = 0;
        for (int j = 0; j <= last_dof; j++)
            delta[i] = delta[i] + Flex[i][j] * Load[j];
    }
}

// The loads of a case, read by the input stage, with what it said of them.
void ReadCase(LoadCase& c, const std::string& folder)
{
    run.shown = c.file;
    run.reading = true;
    run.warnings.clear();
    const bool absolute = std::filesystem::path(c.file).is_absolute();
    ReopenInputs(folder, absolute ? c.file : InFolder(folder, c.file.c_str()));
    ReadInput();
    c.load.assign(Load, Load + last_dof + 1);
    c.results.warnings = run.warnings;
}

// The displacements of the loads in c.load, the checks of the analysis that depend on the
// loads, then the results as for loads.txt.
void Solve(LoadCase& c, const std::string& folder)
{
    for (int dof = 0; dof <= last_dof; dof++)
        Load[dof] = c.load[static_cast<size_t>(dof)];
    Displacements();
    run.reading = false;
    run.warnings = c.results.warnings;
    Untrusted = 0;
    // The checks that follow the displacements in the analysis, in its order.
    CheckStability();
    CheckSmallDisplacements();
    CheckTensions();
    CheckDrawing();
    c.results = GatherResults(folder);
    c.results.warnings = run.warnings;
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
                const Results& said, const std::function<void(const LoadCase&)>& solved,
                const std::function<void()>& combined)
{
    run.said.insert(said.warnings.begin(), said.warnings.end());
    std::vector<double> restrained;
    for (int i = 0; i <= last_dof; i++)
        restrained.insert(restrained.end(), K[i], K[i] + last_dof + 1);
    std::vector<LoadCase>& cases = study.cases;
    cases.push_back({LoadsCase, "loads.txt", "", {}, {}, {}});
    for (const CaseOption& c : options.cases)
        cases.push_back({c.name, c.file, "", {}, {}, {}});
    std::vector<LoadCase>& combinations = study.combinations;
    combinations.resize(options.combinations.size());

    void (*const warningSeen)(const std::string&) = WarningSeen;
    WarningSeen = CaseWarning;
    CaseErrors errors(std::cerr.rdbuf());
    std::streambuf* const standardError = std::cerr.rdbuf(&errors);
    std::ostream standardErrorItself(standardError);
    run.errors = &standardErrorItself;
    for (LoadCase& c : cases)
        ReadCase(c, folder);
    // Reading the inputs again cleared K; the checks read it as the analysis left it.
    for (int i = 0; i <= last_dof; i++)
        for (int j = 0; j <= last_dof; j++)
            K[i][j] = restrained[static_cast<size_t>(i) * static_cast<size_t>(last_dof + 1) +
                                 static_cast<size_t>(j)];
    run.shown = "loads.txt";
    for (size_t i = 0; i < combinations.size(); i++) {
        Combine(combinations[i], options.combinations[i], cases);
        Solve(combinations[i], folder);
        solved(combinations[i]);
    }
    combined();
    for (LoadCase& c : cases) {
        run.shown = c.file;
        Solve(c, folder);
        solved(c);
    }
    std::cerr.rdbuf(standardError);
    run.errors = nullptr;
    WarningSeen = warningSeen;
    Untrusted = said.untrusted ? 1 : 0;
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
