// Each load case is read by the input stage itself, with the loads stream opened on its file,
// so that its records are checked and stored as loads.txt's are, with the same messages naming
// the file.
#include "study.h"

#include "solve.h"

namespace {

// The members' weight, each half at its ends: where an end is held in y, its support takes
// that share straight away, as it would a load there.
LoadCase SelfWeightCase(const std::vector<double>& weight, const Results& own)
{
    LoadCase c;
    c.name = SelfCase;
    c.file = "--self-weight";
    c.load = weight;
    c.held.assign(weight.size(), 0.0);
    for (const NodeResult& n : own.nodes)
        for (int d = 0; d <= 1; d++) {
            const size_t dof = 2 * static_cast<size_t>(n.node) + static_cast<size_t>(d);
            if (n.fixed[d] && dof < weight.size()) {
                c.held[dof] = weight[dof];
                c.load[dof] = 0;
            }
        }
    return c;
}

} // namespace

std::vector<LoadCase> ReadCases(const StudyOptions& options, const std::string& folder,
                                const Results& own)
{
    std::vector<LoadCase> cases;
    const auto add = [&](const std::string& name, const std::string& file) {
        cases.emplace_back();
        LoadCase& c = cases.back();
        c.name = name;
        c.file = file;
        LoadsRead read = ReadLoads(file, folder);
        c.load = std::move(read.load);
        c.held = std::move(read.held);
        c.results.warnings = std::move(read.warnings);
    };
    AlreadySaid(own.warnings);
    add(LoadsCase, "loads.txt");
    for (const CaseOption& c : options.cases)
        add(c.name, c.file);
    if (options.selfWeight)
        cases.push_back(SelfWeightCase(options.selfLoad, own));
    return cases;
}
