// Invert and its previous text once more, compiled without the AVX2 clone: the portable path,
// the one a machine without AVX2 runs, timed in the same run as the rest.
#undef PLANETRUSS_VECTOR_CLONES
#define PLANETRUSS_VECTOR_CLONES 0
#define Invert PortableInvert
#define PreviousInvert PortablePreviousInvert
#include "../src/MatrixInvert.cpp" // NOLINT(bugprone-suspicious-include): once more
#include "previous_invert.cpp"     // NOLINT(bugprone-suspicious-include): once more
