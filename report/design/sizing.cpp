/*
 * Chooses a catalogue section for each group of members to be sized, repeating the choice because
 * new sections change the stiffnesses and so may change the forces. AddCatalogue must come first:
 * it appends the catalogue to the design and returns its section indices from lightest to
 * heaviest, the order Choose relies on. Size then alternates between choosing sections under the
 * present forces and solving again with their EA, until the choice repeats, returns to an earlier
 * one or runs out of rounds. The design is shared working state: trial sections are written into
 * its members, and SetSections puts the chosen ones back.
 */
#include "sizing.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace design {

namespace {

// The members of each group.
std::vector<std::vector<int>> GroupMembers(const DesignFile& design)
{
    std::vector<std::vector<int>> members(design.groups.size());
    for (size_t m = 0; m < design.members.size(); m++)
        if (design.members[m].group >= 0)
            members[static_cast<size_t>(design.members[m].group)].push_back(static_cast<int>(m));
    return members;
}

// The largest utilisation of a group's members with `section`; NaN where one is not a number.
double GroupUtilisation(DesignFile& design, const Truss& truss, const std::vector<int>& members,
                        int section, const std::vector<Loading>& loadings)
{
    // Each trial overwrites the members' sections and leaves them so, and callers must restore
    // them. The NaN test is needed because fmax ignores a NaN and would hide it.
    double largest = 0;
    for (const int m : members) {
        design.members[static_cast<size_t>(m)].section = section;
        const double u = CheckMember(design, truss, m, loadings).utilisation;
        if (std::isnan(u))
            return u;
        largest = std::fmax(largest, u);
    }
    return largest;
}

// The lightest candidate with which every member of the group passes, or, where none does, the
// one of least utilisation; sets the group's section, utilisation and whether it passes.
void Choose(DesignFile& design, const Truss& truss, const std::vector<int>& candidates,
            const std::vector<Loading>& loadings, GroupSize& g)
{
    int best = -1;
    double bestUtilisation = 0;
    // Candidates come lightest first, so the first to pass is the lightest: utilisations 1.4, 1.1,
    // 0.8 choose the third. With 1.4, 1.2, 1.3 none passes and the second is kept. A NaN fails
    // both tests.
    for (const int c : candidates) {
        const double u = GroupUtilisation(design, truss, g.members, c, loadings);
        if (u <= 1) {
            g.section = c;
            g.utilisation = u;
            g.satisfied = true;
            return;
        }
        if (!std::isnan(u) && (best < 0 || u < bestUtilisation)) {
            best = c;
            bestUtilisation = u;
        }
    }
    // Where every candidate gave NaN the lightest stands in, with a NaN utilisation. `candidates`
    // must not be empty, or front() is undefined.
    g.section = best >= 0 ? best : candidates.front();
    g.utilisation = best >= 0 ? bestUtilisation : std::nan("");
    g.satisfied = false;
}

// Each member's EA: E·A of its section where it is sized, else the truss's.
std::vector<double> Stiffness(const DesignFile& design, const Truss& truss)
{
    std::vector<double> EA(truss.members.size());
    for (size_t m = 0; m < EA.size(); m++) {
        const MemberDesign& d = design.members[m];
        if (d.group < 0) {
            EA[m] = truss.members[m].EA;
            continue;
        }
        // A sized member must already have a section here, since -1 would index outside the list;
        // Size calls SetSections before it solves.
        const Section& s = design.sections[static_cast<size_t>(d.section)];
        EA[m] = design.materials[static_cast<size_t>(s.material)].E * s.A;
    }
    return EA;
}

void SetSections(DesignFile& design, const std::vector<GroupSize>& groups)
{
    for (const GroupSize& g : groups)
        for (const int m : g.members)
            design.members[static_cast<size_t>(m)].section = g.section;
}

std::vector<int> Sections(const std::vector<GroupSize>& groups)
{
    std::vector<int> sections(groups.size());
    for (size_t g = 0; g < groups.size(); g++)
        sections[g] = groups[g].section;
    return sections;
}

} // namespace

double WeightPerLength(const DesignFile& design, int section)
{
    const Section& s = design.sections[static_cast<size_t>(section)];
    const double density = design.materials[static_cast<size_t>(s.material)].density;
    // Without a density the area stands in, so sections still rank by volume per length: A = 3
    // gives 3, and with a density of 2 it gives 6.
    return density > 0 ? density * s.A : s.A;
}

std::vector<int> AddCatalogue(DesignFile& design, const DesignFile& catalogue)
{
    const auto clash = [&](const std::string& kind, const std::string& name) {
        throw BadDesign(catalogue.file + ": " + kind + " " + name + " is in " + design.file +
                        " too");
    };
    const size_t materials = design.materials.size();
    for (const Material& m : catalogue.materials) {
        for (const Material& own : design.materials)
            if (own.name == m.name)
                clash("material", m.name);
        design.materials.push_back(m);
    }
    std::vector<int> candidates;
    for (Section s : catalogue.sections) {
        for (const Section& own : design.sections)
            if (own.name == s.name)
                clash("section", s.name);
        if (design.code == Code::EC3 && !s.curveGiven)
            throw BadDesign(catalogue.file + ": section " + s.name +
                            " has no buckling curve, which EC3 needs");
        // The catalogue's materials now follow the design's own, so their indices move up by that
        // number: with 2 materials already there, the catalogue's 1 becomes 3. `s` is a copy, and
        // the catalogue is unchanged.
        s.material += static_cast<int>(materials);
        candidates.push_back(static_cast<int>(design.sections.size()));
        design.sections.push_back(s);
    }
    // Being stable, the sort keeps sections of equal weight in catalogue order, which makes the
    // choice between them repeatable.
    std::stable_sort(candidates.begin(), candidates.end(), [&design](int a, int b) {
        return WeightPerLength(design, a) < WeightPerLength(design, b);
    });
    return candidates;
}

Sizing Size(DesignFile& design, const Truss& truss, const std::vector<int>& candidates,
            std::vector<Loading> loadings, const Solve& solve)
{
    Sizing sizing;
    const std::vector<std::vector<int>> members = GroupMembers(design);
    std::vector<GroupSize> groups(design.groups.size());
    for (size_t g = 0; g < groups.size(); g++)
        groups[g] = {design.groups[g], members[g], -1, 0, 0, true};
    std::vector<std::vector<int>> chosen; // each round's sections, in order
    std::vector<GroupSize> passed;        // the last design with which every member passed
    std::vector<Loading> passedLoadings;
    for (GroupSize& g : groups)
        Choose(design, truss, candidates, loadings, g);
    while (true) {
        chosen.push_back(Sections(groups));
        SetSections(design, groups);
        sizing.rounds++;
        loadings = solve(Stiffness(design, truss));
        // The next choice is made in a copy, so that `groups` remains the design these loadings
        // were solved for.
        std::vector<GroupSize> next = groups;
        for (GroupSize& g : next)
            Choose(design, truss, candidates, loadings, g);
        // The utilisations of this round's sections under their own forces.
        bool passes = true;
        for (GroupSize& g : groups) {
            g.utilisation = GroupUtilisation(design, truss, g.members, g.section, loadings);
            passes = passes && g.utilisation <= 1;
        }
        // Choose has left trial sections in the design, and GroupUtilisation stops early at a NaN,
        // so this round's sections are written back in full.
        SetSections(design, groups);
        if (passes) {
            passed = groups;
            passedLoadings = loadings;
        }
        // Settled means only that the new forces lead to the same sections, not that every group
        // passes.
        if (Sections(next) == chosen.back()) {
            sizing.settled = true;
            break;
        }
        // Meeting an earlier round's sections again, as in A, B, A, means the choice is going
        // round in a loop.
        sizing.cycled = std::find(chosen.begin(), chosen.end(), Sections(next)) != chosen.end();
        if (sizing.cycled || sizing.rounds == MostRounds)
            break;
        groups = next;
    }
    // Falls back on the last round that passed, together with its own loadings, so that forces and
    // utilisations belong to the sections returned. If none passed, the last round solved stands.
    if (!sizing.settled && !passed.empty()) {
        groups = passed;
        loadings = passedLoadings;
        SetSections(design, groups);
    }
    for (GroupSize& g : groups) {
        g.weight = 0;
        for (const int m : g.members)
            g.weight +=
                WeightPerLength(design, g.section) * truss.members[static_cast<size_t>(m)].length;
        sizing.totalWeight += g.weight;
    }
    sizing.groups = groups;
    sizing.loadings = loadings;
    sizing.EA = Stiffness(design, truss);
    return sizing;
}

} // namespace design
