// Dense matrix inversion by Gauss-Jordan elimination with partial pivoting.
#pragma once

// Writes into B the inverse of the leading block, rows and columns 0..n, of C. Both are stored
// as rows of 200 doubles and nothing outside the block is touched. C is read only while it is
// copied, so C and B may be the same matrix. There is no pivot test: a singular matrix leaves
// infinities or NaN in B. A negative n does nothing, and so does an n above 199.
void Invert(int n, const double C[][200], double B[][200]);
