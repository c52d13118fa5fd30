// Invert once more with only its portable path, the one a machine without AVX2 runs.
#undef PLANETRUSS_VECTOR_CLONES
#define PLANETRUSS_VECTOR_CLONES 0
#define Invert PortablePathInvert
#include "../src/MatrixInvert.cpp" // NOLINT(bugprone-suspicious-include): once more
