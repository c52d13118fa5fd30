// Sizing: for each group of members, the lightest section of a catalogue with which every
// member of the group passes every check under every loading. A statically indeterminate
// truss shares its forces by stiffness, so a new section changes the forces: the choice is
// made again with the forces of the chosen sections' EA until no group changes.
#pragma once

#include "design.h"

#include <functional>
#include <string>
#include <vector>

namespace design {

// The most rounds of choosing and solving again.
constexpr int MostRounds = 30;

// Adds the catalogue's materials and sections to the design file and returns the places of its
// sections there, the lightest per length first: density·A, or A where its material has no
// density; equal ones in the catalogue's order. Throws BadDesign where a name is in both files,
// or, under EC3, where a section has no buckling curve.
std::vector<int> AddCatalogue(DesignFile& design, const DesignFile& catalogue);

// density·A of a section, or A without a density: its weight per length.
double WeightPerLength(const DesignFile& design, int section);

struct GroupSize {
    std::string group;
    std::vector<int> members;
    int section = -1;       // into DesignFile::sections
    double utilisation = 0; // the largest of its members'
    double weight = 0;      // weight per length times length, summed over its members
    bool satisfied = true;  // some section lets every member pass
};

struct Sizing {
    int rounds = 0;
    bool settled = false; // no group changed; false when the choice cycled or rounds ran out
    bool cycled = false;
    std::vector<GroupSize> groups;
    double totalWeight = 0;
    std::vector<Loading> loadings; // the forces of the design given, under its sections' EA
    std::vector<double> EA;        // per member: E·A of a sized member's section, else the truss's
};

// The loadings checked, solved with the members' EA.
using Solve = std::function<std::vector<Loading>(const std::vector<double>& EA)>;

// Sizes every group of `design` from `candidates` (AddCatalogue's), starting from `loadings`,
// the forces of the truss's own EA; leaves each sized member's section in `design`: the last
// choice where it settled, else the last one with which every member passed (the last one if
// none did).
Sizing Size(DesignFile& design, const Truss& truss, const std::vector<int>& candidates,
            std::vector<Loading> loadings, const Solve& solve);

} // namespace design
