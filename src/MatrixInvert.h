// Dense matrix inversion by Gauss-Jordan elimination with partial pivoting.
#pragma once

#include "sizes.h"

// Writes into B the inverse of the leading block, rows and columns 0..n, of C. Both are stored
// as rows of MaxDofs doubles and nothing outside the block is touched. C is read only while it is
// copied, so C and B may be the same matrix. There is no pivot test: a singular matrix leaves
// infinities or NaN in B. A negative n does nothing, and so does an n beyond the matrix,
// which no caller passes (asserted where asserts are on).
void Invert(int n, const double C[][MaxDofs], double B[][MaxDofs]);
