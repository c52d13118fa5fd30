// Gauss-Jordan inversion one row operation at a time, as the method states it and as the first
// release wrote it: the reference that Invert must reproduce bit for bit (tests) and beat
// (benchmark).
#pragma once

#include "sizes.h"

void ReferenceInvert(int n, const double C[][MaxDofs], double B[][MaxDofs]);
