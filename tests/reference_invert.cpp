#include "reference_invert.h"

#include <cmath>

// Built with an AVX2 clone where the program has one, as the first release was, so that the
// benchmark times what that release ran.
#if PLANETRUSS_VECTOR_CLONES
__attribute__((target_clones("avx2", "default")))
#endif
void ReferenceInvert(int n, const double C[][MaxDofs], double B[][MaxDofs])
{
    double A[MaxDofs][MaxDofs];
    double divide, mult, tempdouble;
    int i, j, k, biggest;

    if (n >= MaxDofs)
        return;

    for (i = 0; i <= n; i++)
        for (j = 0; j <= n; j++)
            A[i][j] = C[i][j];
    for (i = 0; i <= n; i++) {
        for (j = 0; j <= n; j++)
            B[i][j] = 0;
        B[i][i] = 1;
    }

    // Forward sweep: pick the pivot, bring it to row i, scale its row, clear the column below.
    // Every row operation covers all n + 1 columns of both A and B. A later row takes the pivot
    // only when strictly larger in magnitude; a NaN candidate never does.
    for (i = 0; i <= n; i++) {
        if (i < n) {
            biggest = i;
            for (k = i + 1; k <= n; k++)
                if (std::fabs(A[k][i]) > std::fabs(A[biggest][i]))
                    biggest = k;
            for (j = 0; j <= n; j++) {
                tempdouble = A[i][j];
                A[i][j] = A[biggest][j];
                A[biggest][j] = tempdouble;
                tempdouble = B[i][j];
                B[i][j] = B[biggest][j];
                B[biggest][j] = tempdouble;
            }
        }
        divide = A[i][i];
        for (j = 0; j <= n; j++) {
            A[i][j] = A[i][j] / divide;
            B[i][j] = B[i][j] / divide;
        }
        for (k = i + 1; k <= n; k++) {
            mult = A[k][i];
            for (j = 0; j <= n; j++) {
                A[k][j] = A[k][j] - A[i][j] * mult;
                B[k][j] = B[k][j] - B[i][j] * mult;
            }
        }
    }

    // Backward sweep: clear the columns above the unit diagonal, last pivot first.
    for (i = n; i >= 1; i--)
        for (k = i - 1; k >= 0; k--) {
            mult = A[k][i];
            for (j = 0; j <= n; j++) {
                A[k][j] = A[k][j] - A[i][j] * mult;
                B[k][j] = B[k][j] - B[i][j] * mult;
            }
        }
}
