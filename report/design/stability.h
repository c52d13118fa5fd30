// The elastic critical load factor of a pin-jointed truss: the smallest positive alpha for which
// (K + alpha·K_G)·phi = 0 has a solution phi other than 0, where K is the elastic stiffness and
// K_G the geometric stiffness of the members' axial forces under one loading. It tells whether
// the truss as a whole (a chord held at its nodes only by slender web members, a tall lattice
// tower) buckles before its members do; a member's own buckling between its nodes is not part
// of it. Values in, values out: the truss's geometry, its members' EA and the forces.
#pragma once

#include <vector>

namespace design {

struct StabilityNode {
    double x = 0, y = 0;
    bool fixed[2] = {false, false}; // restrained in x, in y
};

struct StabilityMember {
    int end[2] = {0, 0};
    double EA = 0;
    double force = 0; // axial, positive in tension
};

struct Stability {
    bool compression = false; // some member is in compression
    // The smallest positive critical load factor; infinity where no loading of the pattern
    // makes the truss buckle (no member in compression, or none whose shortening can move a
    // node), NaN where K is not positive definite (a mechanism: there is nothing to buckle).
    double alpha = 0;
    // The buckling mode per degree of freedom (2·node + direction), 0 where restrained, scaled
    // so that its largest component is +1; empty where alpha is not finite.
    std::vector<double> mode;
};

// Solves the symmetric-definite eigenproblem -K_G·phi = (1/alpha)·K·phi over the free degrees
// of freedom with LAPACK's band solver, for its largest eigenvalue only.
Stability CriticalLoadFactor(const std::vector<StabilityNode>& nodes,
                             const std::vector<StabilityMember>& members);

// The nodes of a mode in order of how far they move (the length of (ux, uy)), the largest
// first; at most `count` of them, none that does not move.
std::vector<int> MostMoving(const std::vector<double>& mode, int count);

} // namespace design
