// Invert and the first release's routine once more, compiled without their AVX2 paths: the
// portable path, the one a machine without AVX2 runs, timed in the same run as the rest.
#undef PLANETRUSS_VECTOR_CLONES
#define PLANETRUSS_VECTOR_CLONES 0
#define Invert PortableInvert
#define ReferenceInvert PortableReferenceInvert
#include "../src/MatrixInvert.cpp"       // NOLINT(bugprone-suspicious-include): once more
#include "../tests/reference_invert.cpp" // NOLINT(bugprone-suspicious-include): once more
