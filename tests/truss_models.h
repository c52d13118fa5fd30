// Trusses built straight into the model with the working arrays cleared, as the input stage
// would leave them.
#pragma once

#include "model.h"

#include <cstdint>

// Every table of the model back to zero, as at start-up, with nothing in use.
void ClearModel();

// The Pratt truss of examples/pratt-100-nodes: 100 nodes, 200 members.
void BuildPrattModel();

// A strip of `columns` triangulated panels with nodes moved at random, rigidities at random, a
// pin and a roller and a random load on every free degree of freedom: a stable truss of
// 2 × columns nodes and 4 × columns − 3 members.
void BuildRandomStrip(int columns, unsigned seed);

// FNV-1a over the bytes of the displacements and of the flexibility block: equal only when
// every bit of the solution is.
std::uint64_t SolutionBits();

// A well-conditioned matrix of order n + 1 in the leading block of M, zeros elsewhere: entries
// uniform in (-1, 1), the diagonal strengthened by 2√(n + 1) of a random sign. The same seed
// gives the same matrix.
void RandomMatrix(int n, unsigned seed, double M[][MaxDofs]);
