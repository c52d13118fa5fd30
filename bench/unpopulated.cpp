// Invert as it would be without its request to make the pages present at once: the reference
// for what that request saves on a first call, whose pages are all new.
#include <sys/mman.h>
#undef MADV_POPULATE_WRITE
#define Invert UnpopulatedInvert
#include "../src/MatrixInvert.cpp" // NOLINT(bugprone-suspicious-include): once more
