// Invert once more without its AVX-512 path, so that its AVX2 path can be tested and timed on a
// machine that would choose the wider one.
#undef PLANETRUSS_VECTOR_CLONES
#define PLANETRUSS_VECTOR_CLONES 1
#define PLANETRUSS_AVX512_PATH 0
#define Invert Avx2PathInvert
#include "../src/MatrixInvert.cpp" // NOLINT(bugprone-suspicious-include): once more
