// Gauss-Jordan inversion one row operation at a time, as the method states it and as the first
// release wrote it: the reference that Invert must reproduce bit for bit (tests) and beat
// (benchmark).
#pragma once

#include "sizes.h"

void ReferenceInvert(int n, const double C[][MaxDofs], double B[][MaxDofs]);

// Invert with one of its paths only (tests/invert_avx2_path.cpp, tests/invert_portable_path.cpp):
// without the AVX-512 one, and with neither vector path.
void Avx2PathInvert(int n, const double C[][MaxDofs], double B[][MaxDofs]);
void PortablePathInvert(int n, const double C[][MaxDofs], double B[][MaxDofs]);
