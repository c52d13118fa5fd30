#include "MatrixInvert.h"

#include <cassert>
#include <cmath>
#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

// The AVX-512 and AVX2 paths are chosen from the processor features that the C library has
// already read at start-up, which costs nothing more; a compiler's own dispatch would ask the
// processor again. (A second build of this file may leave out the AVX-512 path, to test and time
// the AVX2 path on a machine that has both.)
#if PLANETRUSS_VECTOR_CLONES && defined(__x86_64__) && __has_include(<sys/platform/x86.h>)
// The header is written in C: GCC's C++ takes its _Bool, Clang's (the code checks) does not.
#ifdef __clang__
#define _Bool bool // NOLINT(bugprone-reserved-identifier)
#endif
#include <sys/platform/x86.h>
#undef _Bool
#define PLANETRUSS_AVX2_PATH 1
#ifndef PLANETRUSS_AVX512_PATH
#define PLANETRUSS_AVX512_PATH 1
#endif
#else
#define PLANETRUSS_AVX2_PATH 0
#define PLANETRUSS_AVX512_PATH 0
#endif

// Invariant: every element of A and B receives exactly the operations of the plain Gauss-Jordan
// routine, in the same order: the same interchanges, the same divisions by the pivot, and for
// each elimination the same separate multiply and subtract, with the same multiplier and the
// same pivot-row element. The routine only regroups them: a panel of a few pivots is applied to
// each row in one pass over its columns, each element held in a register through the panel's
// operations, so its bits are those of the plain routine. Two things are left out because they
// change nothing that is read: the interchange of a row with itself, and, in the backward sweep,
// the columns of A that no later step reads (A is discarded, only B is the result). (Only which
// of two NaN a product carries is left to the compiler, in the plain routine as here.)

namespace {

#define INLINE __attribute__((always_inline)) inline

constexpr int Panel = 8; // pivots applied to a row in one pass
// Below this n the passes over rows of a few vectors are too short for the panels to pay, and
// the routine takes one row operation per pass (measured: planetruss_bench --every_order).
constexpr int PanelsFrom = 12;

// Row a of A and row b of B receive the eliminations by the pivot rows P[t] of A and
// P[Panel + t] of B with the multipliers m[t], t = 0..count - 1 in that order: a over the
// columns 0..na, b over 0..n.
template <int count>
INLINE void Eliminate(double* __restrict a, double* __restrict b, const double (*P)[MaxDofs],
                      const double m[], int na, int n)
{
    int j = 0;
    for (; j <= na; j++) {
        double x = a[j], y = b[j];
        for (int t = 0; t < count; t++) {
            x = x - P[t][j] * m[t];
            y = y - P[Panel + t][j] * m[t];
        }
        a[j] = x;
        b[j] = y;
    }
    for (; j <= n; j++) {
        double y = b[j];
        for (int t = 0; t < count; t++)
            y = y - P[Panel + t][j] * m[t];
        b[j] = y;
    }
}

// The same for any count up to Panel, in at most four passes.
INLINE void Eliminate(double* a, double* b, const double (*P)[MaxDofs], const double m[], int count,
                      int na, int n)
{
    static_assert(Panel == 8, "the passes below make up any count up to 8");
    int t = 0;
    if (count & 8)
        Eliminate<8>(a, b, P + t, m + t, na, n), t += 8;
    if (count & 4)
        Eliminate<4>(a, b, P + t, m + t, na, n), t += 4;
    if (count & 2)
        Eliminate<2>(a, b, P + t, m + t, na, n), t += 2;
    if (count & 1)
        Eliminate<1>(a, b, P + t, m + t, na, n);
}

// The forward sweep's pivot row t of a panel in one pass: with `interchange`, the rows a, b (of
// A and B) and the chosen rows a2, b2 change places; the new pivot row receives the panel's
// eliminations by P[0..t - 1] with its multipliers m, is divided by `divide`, and is kept as
// P[t] and P[Panel + t]. The rows never overlap, which lets the pass run in vectors.
template <int t, bool interchange>
INLINE void PivotRow(double* __restrict a, double* __restrict b, double* __restrict a2,
                     double* __restrict b2, double (*__restrict P)[MaxDofs],
                     const double* __restrict m, double divide, int n)
{
    for (int j = 0; j <= n; j++) {
        double x = interchange ? a2[j] : a[j], y = interchange ? b2[j] : b[j];
        if (interchange) {
            a2[j] = a[j];
            b2[j] = b[j];
        }
        for (int s = 0; s < t; s++) {
            x = x - P[s][j] * m[s];
            y = y - P[Panel + s][j] * m[s];
        }
        x = x / divide;
        y = y / divide;
        a[j] = x;
        b[j] = y;
        P[t][j] = x;
        P[Panel + t][j] = y;
    }
}

template <bool interchange>
INLINE void PivotRow(int t, double* a, double* b, double* a2, double* b2, double (*P)[MaxDofs],
                     const double m[], double divide, int n)
{
    static_assert(Panel == 8, "one case for each pivot of a panel");
    switch (t) {
    case 0:
        return PivotRow<0, interchange>(a, b, a2, b2, P, m, divide, n);
    case 1:
        return PivotRow<1, interchange>(a, b, a2, b2, P, m, divide, n);
    case 2:
        return PivotRow<2, interchange>(a, b, a2, b2, P, m, divide, n);
    case 3:
        return PivotRow<3, interchange>(a, b, a2, b2, P, m, divide, n);
    case 4:
        return PivotRow<4, interchange>(a, b, a2, b2, P, m, divide, n);
    case 5:
        return PivotRow<5, interchange>(a, b, a2, b2, P, m, divide, n);
    case 6:
        return PivotRow<6, interchange>(a, b, a2, b2, P, m, divide, n);
    default:
        return PivotRow<7, interchange>(a, b, a2, b2, P, m, divide, n);
    }
}

// The pivot rows of a panel, side by side: row t of A as P[t] (columns 0..na), of B as
// P[Panel + t] (columns 0..n).
INLINE void Keep(double (*P)[MaxDofs], int t, const double* a, const double* b, int na, int n)
{
    for (int j = 0; j <= na; j++)
        P[t][j] = a[j];
    for (int j = 0; j <= n; j++)
        P[Panel + t][j] = b[j];
}

// The pivot search over the column entries c[0], c[stride], ... c[last × stride]: the first
// entry whose magnitude is strictly larger than that of every entry before it, so a NaN is
// never chosen and never displaced. The largest magnitude so far is held, not read again
// through the chosen row, which would make each comparison wait for the one before.
INLINE int Biggest(const double* c, int stride, int last)
{
    int biggest = 0;
    double largest = std::fabs(c[0]);
    for (int k = 1; k <= last; k++) {
        const double magnitude = std::fabs(c[k * stride]);
        if (magnitude > largest) {
            largest = magnitude;
            biggest = k;
        }
    }
    return biggest;
}

// Whether the block from `from` to `to` was written before: its first and its last page that
// lie wholly inside it are present (a page at an edge may be shared with storage that is in use
// already). Two cheap requests to the system, where making pages present that are there
// already, as on a second call, takes a walk over all of them. Elsewhere the block counts as
// written and nothing more is asked.
INLINE bool Written(const void* from, const void* to)
{
#ifdef MADV_POPULATE_WRITE
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const char* first = static_cast<const char*>(from) +
                        (page - reinterpret_cast<std::uintptr_t>(from) % page) % page;
    const char* last =
        static_cast<const char*>(to) - reinterpret_cast<std::uintptr_t>(to) % page - page;
    unsigned char resident[2] = {0, 0};
    return mincore(const_cast<char*>(first), 1, &resident[0]) == 0 &&
           mincore(const_cast<char*>(last), 1, &resident[1]) == 0 && (resident[0] & 1) != 0 &&
           (resident[1] & 1) != 0;
#else
    (void)from;
    (void)to;
    return true;
#endif
}

// A small block has few pages to fault: its pages are made present only from 128 KB on (n of
// about 80 and more).
INLINE bool Large(const void* from, const void* to)
{
    return static_cast<const char*>(to) - static_cast<const char*>(from) >= 128 * 1024;
}

// The pages from `from` to `to` made present at once, where the system offers it (Linux 5.14 on),
// instead of one page fault at each first touch; elsewhere the request fails and changes nothing.
// The contents stay as they are.
INLINE void Populate(const void* from, const void* to)
{
#ifdef MADV_POPULATE_WRITE
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const char* first =
        static_cast<const char*>(from) - reinterpret_cast<std::uintptr_t>(from) % page;
    madvise(const_cast<char*>(first), static_cast<const char*>(to) - first, MADV_POPULATE_WRITE);
#else
    (void)from;
    (void)to;
#endif
}

// Rows a, b (of A and B) and the chosen rows a2, b2 change places, and the new row i is divided
// by `divide`, in one pass; the rows never overlap, which lets the pass run in vectors.
INLINE void InterchangeAndDivide(double* __restrict a, double* __restrict b, double* __restrict a2,
                                 double* __restrict b2, double divide, int n)
{
    double tempdouble;
    for (int j = 0; j <= n; j++) {
        tempdouble = a2[j];
        a2[j] = a[j];
        a[j] = tempdouble / divide;
        tempdouble = b2[j];
        b2[j] = b[j];
        b[j] = tempdouble / divide;
    }
}

// Small orders: one row operation per pass, as the method states it. The pivot row's
// interchange and division share one pass: `divide` is the chosen row's pivot entry, which the
// interchange would bring to A[i][i]. The backward sweep runs over all columns of A: on rows
// this short, a second loop for the columns of B alone costs more than the pairs it saves.
INLINE void InvertByRows(int n, double (*A)[MaxDofs], double B[][MaxDofs])
{
    double divide, mult;
    int i, j, k, biggest;

    for (i = 0; i <= n; i++) {
        biggest = Biggest(&A[i][i], MaxDofs, n - i) + i;
        divide = A[biggest][i];
        if (biggest == i)
            for (j = 0; j <= n; j++) {
                A[i][j] = A[i][j] / divide;
                B[i][j] = B[i][j] / divide;
            }
        else
            InterchangeAndDivide(A[i], B[i], A[biggest], B[biggest], divide, n);
        for (k = i + 1; k <= n; k++) {
            mult = A[k][i];
            for (j = 0; j <= n; j++) {
                A[k][j] = A[k][j] - A[i][j] * mult;
                B[k][j] = B[k][j] - B[i][j] * mult;
            }
        }
    }

    for (i = n; i >= 1; i--)
        for (k = i - 1; k >= 0; k--) {
            mult = A[k][i];
            for (j = 0; j <= n; j++) {
                A[k][j] = A[k][j] - A[i][j] * mult;
                B[k][j] = B[k][j] - B[i][j] * mult;
            }
        }
}

// Larger orders: the eliminations in panels.
INLINE void InvertByPanels(int n, double (*A)[MaxDofs], double B[][MaxDofs])
{
    double P[2 * Panel][MaxDofs]; // the pivot rows of the current panel, of A and of B
    double V[MaxDofs][Panel];     // the forward sweep: each row's columns of the panel
    double m[Panel];              // the backward sweep: one row's multipliers
    double tempdouble;
    int i, k, s, t, biggest, first, last, width, count;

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
            // Pick the pivot (a later row only when strictly larger in magnitude, never a NaN);
            // its panel columns change places with row i's.
            biggest = Biggest(&V[i][t], Panel, n - i) + i;
            if (biggest != i)
                for (s = 0; s < width; s++) {
                    tempdouble = V[i][s];
                    V[i][s] = V[biggest][s];
                    V[biggest][s] = tempdouble;
                }
            // V[i][t] is the pivot as the panel's earlier eliminations leave it in A[i][i].
            if (biggest == i)
                PivotRow<false>(t, A[i], B[i], A[i], B[i], P, V[i], V[i][t], n);
            else
                PivotRow<true>(t, A[i], B[i], A[biggest], B[biggest], P, V[i], V[i][t], n);
            // The rows below: this elimination on their later panel columns; V[k][t] is the
            // multiplier.
            for (k = i + 1; k <= n; k++)
                for (s = t + 1; s < width; s++)
                    V[k][s] = V[k][s] - A[i][first + s] * V[k][t];
        }
        // The panel's eliminations on every row below it, all columns, in one pass per row.
        for (k = first + width; k <= n; k++)
            Eliminate(A[k], B[k], P, V[k], width, n, n);
    }

    // Backward sweep, a panel of pivots last..last - width + 1 at a time, last pivot first. Row k
    // receives the eliminations by the panel's pivots above it; its multipliers are its columns
    // of those pivots, each brought through the eliminations before it. Of A only the columns
    // that a later step reads are kept up to date: below the panel, and for a pivot row of the
    // panel those below its own pivot, which the multipliers of the rows above it take.
    for (last = n; last >= 1; last -= width) {
        width = last < Panel ? last : Panel;
        Keep(P, 0, A[last], B[last], last - 1, n);
        for (k = last - 1; k >= 0; k--) {
            count = last - k < width ? last - k : width;
            for (t = 0; t < count; t++) {
                m[t] = A[k][last - t];
                for (s = 0; s < t; s++)
                    m[t] = m[t] - P[s][last - t] * m[s];
            }
            const int na = count < width ? k - 1 : last - width;
            Eliminate(A[k], B[k], P, m, count, na, n);
            if (count < width)
                Keep(P, count, A[k], B[k], na, n);
        }
    }
}

INLINE void InvertAny(int n, const double C[][MaxDofs], double B[][MaxDofs])
{
    double A[MaxDofs][MaxDofs];
    int i, j;

    // The working copy and the identity, their pages made present first where they are new. A's
    // first element is written first, where the stack reaches furthest, so that the whole of A
    // is mapped when its pages are made present.
    const bool large = Large(A[0], A[n] + n + 1);
    const bool newA = large && !Written(A[0], A[n] + n + 1);
    A[0][0] = C[0][0];
    if (newA)
        Populate(A[0], A[n] + n + 1);
    for (i = 0; i <= n; i++)
        for (j = 0; j <= n; j++)
            A[i][j] = C[i][j];
    if (large && !Written(B[0], B[n] + n + 1))
        Populate(B[0], B[n] + n + 1);
    for (i = 0; i <= n; i++) {
        for (j = 0; j <= n; j++)
            B[i][j] = 0;
        B[i][i] = 1;
    }
    if (n < PanelsFrom)
        InvertByRows(n, A, B);
    else
        InvertByPanels(n, A, B);
}

// The row operations are elementwise, so a wider vector unit changes their speed, not their
// bits (no fused multiply-add is enabled, and nothing is reassociated).
#if PLANETRUSS_AVX512_PATH
__attribute__((target("avx512f,prefer-vector-width=512"), noinline)) void
InvertAvx512(int n, const double C[][MaxDofs], double B[][MaxDofs])
{
    InvertAny(n, C, B);
}
#endif

#if PLANETRUSS_AVX2_PATH
__attribute__((target("avx2"), noinline)) void InvertAvx2(int n, const double C[][MaxDofs],
                                                          double B[][MaxDofs])
{
    InvertAny(n, C, B);
}
#endif

__attribute__((noinline)) void InvertPortable(int n, const double C[][MaxDofs], double B[][MaxDofs])
{
    InvertAny(n, C, B);
}

} // namespace

void Invert(int n, const double C[][MaxDofs], double B[][MaxDofs])
{
    assert(n < MaxDofs && "the order of the matrix is beyond its storage");
    if (n < 0 || n >= MaxDofs)
        return;
#if PLANETRUSS_AVX512_PATH
    // Eight lanes pay only once the panels do; the rows of the plain loop are too short.
    if (n >= PanelsFrom && CPU_FEATURE_ACTIVE(AVX512F))
        return InvertAvx512(n, C, B);
#endif
#if PLANETRUSS_AVX2_PATH
    if (CPU_FEATURE_ACTIVE(AVX2))
        return InvertAvx2(n, C, B);
#endif
    InvertPortable(n, C, B);
}
