// Influence lines as values, for the study that finds them and the picture that draws them.
#pragma once

#include <string>
#include <utility>
#include <vector>

// The force in every member with the unit load at each node of the path.
struct Influence {
    std::string pathText;
    std::vector<int> path;
    std::vector<double> position;                 // distance along the path from its first node
    int direction = 1;                            // 0 x, 1 y
    double load = -1;                             // the unit load, signed
    std::vector<std::vector<double>> forces;      // [path index][member]
    std::vector<std::vector<double>> reactions;   // [path index][restrained direction]
    std::vector<std::vector<double>> moves;       // [path index][degree of freedom]
    std::vector<std::pair<int, int>> restrained;  // node and direction, in dof order
    std::vector<std::pair<int, int>> ends;        // of each member, for the picture
    std::vector<std::pair<double, double>> nodes; // each node's (x, y), for the picture's key
    std::vector<int> drawn;                       // the members influence.svg shows
};
