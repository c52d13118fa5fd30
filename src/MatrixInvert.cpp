#include "MatrixInvert.h"

#include <cassert>
#include <cmath>
#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

// Invariant: every element of A and B receives exactly the operations of the plain Gauss-Jordan
// routine, in the same order: the same interchanges, the same divisions by the pivot, and for
// each elimination the same separate multiply and subtract, with the same multiplier and the
// same pivot-row element. The routine only regroups them: a panel of a few pivots is applied to
// each row in one pass over its columns, each element held in a register through the panel's
// operations, so its bits are those of the plain routine. (Only which of two NaN a product
// carries is left to the compiler, in the plain routine as here.)

namespace {

constexpr int Panel = 8; // pivots applied to a row in one pass

// Row a of A and row b of B receive the eliminations by the pivot rows P[t] of A and
// P[Panel + t] of B with the multipliers m[t], t = 0..count - 1 in that order, over the columns
// 0..n.
template <int count>
__attribute__((always_inline)) inline void Eliminate(double* __restrict a, double* __restrict b,
                                                     const double (*P)[MaxDofs], const double m[],
                                                     int n)
{
    for (int j = 0; j <= n; j++) {
        double x = a[j], y = b[j];
        for (int t = 0; t < count; t++) {
            x = x - P[t][j] * m[t];
            y = y - P[Panel + t][j] * m[t];
        }
        a[j] = x;
        b[j] = y;
    }
}

// The same for any count up to Panel, in at most four passes.
__attribute__((always_inline)) inline void
Eliminate(double* a, double* b, const double (*P)[MaxDofs], const double m[], int count, int n)
{
    static_assert(Panel == 8, "the passes below make up any count up to 8");
    int t = 0;
    if (count & 8)
        Eliminate<8>(a, b, P + t, m + t, n), t += 8;
    if (count & 4)
        Eliminate<4>(a, b, P + t, m + t, n), t += 4;
    if (count & 2)
        Eliminate<2>(a, b, P + t, m + t, n), t += 2;
    if (count & 1)
        Eliminate<1>(a, b, P + t, m + t, n);
}

// The pivot rows of a panel, side by side: row t of A as P[t], of B as P[Panel + t].
__attribute__((always_inline)) inline void Keep(double (*P)[MaxDofs], int t, const double* a,
                                                const double* b, int n)
{
    for (int j = 0; j <= n; j++) {
        P[t][j] = a[j];
        P[Panel + t][j] = b[j];
    }
}

// The pages from `from` to `to` made present at once, where the system offers it (Linux 5.14 on),
// instead of one page fault at each first touch; elsewhere the request fails and changes nothing.
// The contents stay as they are. A small block has few pages to fault, and the request costs a
// microsecond or two even when its pages are there already, as they are on a second call: it is
// made only for blocks of 128 KB and more (n of about 80 and more).
inline void Populate(const void* from, const void* to)
{
#ifdef MADV_POPULATE_WRITE
    if (static_cast<const char*>(to) - static_cast<const char*>(from) < 128 * 1024)
        return;
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const char* first =
        static_cast<const char*>(from) - reinterpret_cast<std::uintptr_t>(from) % page;
    madvise(const_cast<char*>(first), static_cast<const char*>(to) - first, MADV_POPULATE_WRITE);
#else
    (void)from;
    (void)to;
#endif
}

} // namespace

// Where the build allows it, an AVX2 clone is chosen at run time. The row operations are
// elementwise, so a wider vector unit changes their speed, not their bits (no fused
// multiply-add is enabled, and nothing is reassociated).
#if PLANETRUSS_VECTOR_CLONES
__attribute__((target_clones("avx2", "default")))
#endif
void Invert(int n, const double C[][MaxDofs], double B[][MaxDofs])
{
    double A[MaxDofs][MaxDofs];
    double P[2 * Panel][MaxDofs]; // the pivot rows of the current panel, of A and of B
    double V[MaxDofs][Panel];     // the forward sweep: each row's columns of the panel
    double m[Panel];              // the backward sweep: one row's multipliers
    double divide, tempdouble;
    int i, j, k, s, t, biggest, first, last, width, count;

    assert(n < MaxDofs && "the order of the matrix is beyond its storage");
    if (n >= MaxDofs)
        return;

    // The working copy and the identity. A's first element is written first, where the stack
    // reaches furthest, so that the whole of A is mapped when its pages are made present.
    if (n >= 0) {
        A[0][0] = C[0][0];
        Populate(A[0], A[n] + n + 1);
    }
    for (i = 0; i <= n; i++)
        for (j = 0; j <= n; j++)
            A[i][j] = C[i][j];
    if (n >= 0)
        Populate(B[0], B[n] + n + 1);
    for (i = 0; i <= n; i++) {
        for (j = 0; j <= n; j++)
            B[i][j] = 0;
        B[i][i] = 1;
    }

    // Forward sweep, a panel of pivots first..first + width - 1 at a time. The rows below the
    // panel's pivot rows receive its eliminations only at its end; meanwhile V carries their
    // panel columns through the same eliminations, for the pivot searches and multipliers.
    for (first = 0; first <= n; first += width) {
        width = n + 1 - first < Panel ? n + 1 - first : Panel;
        for (k = first; k <= n; k++)
            for (t = 0; t < width; t++)
                V[k][t] = A[k][first + t];
        for (t = 0; t < width; t++) {
            i = first + t;
            // Pick the pivot (a later row only when strictly larger in magnitude, never a NaN)
            // and interchange all n + 1 columns of both rows, and their panel columns.
            if (i < n) {
                biggest = i;
                for (k = i + 1; k <= n; k++)
                    if (std::fabs(V[k][t]) > std::fabs(V[biggest][t]))
                        biggest = k;
                for (j = 0; j <= n; j++) {
                    tempdouble = A[i][j];
                    A[i][j] = A[biggest][j];
                    A[biggest][j] = tempdouble;
                    tempdouble = B[i][j];
                    B[i][j] = B[biggest][j];
                    B[biggest][j] = tempdouble;
                }
                for (s = 0; s < width; s++) {
                    tempdouble = V[i][s];
                    V[i][s] = V[biggest][s];
                    V[biggest][s] = tempdouble;
                }
            }
            // Bring the pivot row through the panel's earlier eliminations, then scale it.
            Eliminate(A[i], B[i], P, V[i], t, n);
            divide = A[i][i];
            for (j = 0; j <= n; j++) {
                A[i][j] = A[i][j] / divide;
                B[i][j] = B[i][j] / divide;
            }
            Keep(P, t, A[i], B[i], n);
            // The rows below: this elimination on their later panel columns; V[k][t] is the
            // multiplier.
            for (k = i + 1; k <= n; k++)
                for (s = t + 1; s < width; s++)
                    V[k][s] = V[k][s] - A[i][first + s] * V[k][t];
        }
        // The panel's eliminations on every row below it, all columns, in one pass per row.
        for (k = first + width; k <= n; k++)
            Eliminate(A[k], B[k], P, V[k], width, n);
    }

    // Backward sweep, a panel of pivots last..last - width + 1 at a time, last pivot first. Row k
    // receives the eliminations by the panel's pivots above it; its multipliers are its columns
    // of those pivots, each brought through the eliminations before it.
    for (last = n; last >= 1; last -= width) {
        width = last < Panel ? last : Panel;
        Keep(P, 0, A[last], B[last], n);
        for (k = last - 1; k >= 0; k--) {
            count = last - k < width ? last - k : width;
            for (t = 0; t < count; t++) {
                m[t] = A[k][last - t];
                for (s = 0; s < t; s++)
                    m[t] = m[t] - P[s][last - t] * m[s];
            }
            Eliminate(A[k], B[k], P, m, count, n);
            if (count < width)
                Keep(P, count, A[k], B[k], n);
        }
    }
}
