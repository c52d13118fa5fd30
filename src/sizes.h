// The sizes of the model's tables, for code that needs them without the model itself.
#pragma once

// Degree of freedom 2n + d is direction d (0 x, 1 y) of node n.
constexpr int MaxMembers = 200;
constexpr int MaxNodes = 100;
constexpr int MaxDofs = 2 * MaxNodes;

// Highest index each table can hold; the counts read from the input are checked against these.
constexpr int MaxLastMember = MaxMembers - 1;
constexpr int MaxLastNode = MaxNodes - 1;
