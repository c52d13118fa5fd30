// Gauss-Jordan inversion on the matrices that show its faults.
#include "MatrixInvert.h"
#include "reference_invert.h"
#include "truss_models.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <random>

namespace {

double C[200][200], B[200][200], Same[200][200];

class InvertTest : public testing::Test {
protected:
    void SetUp() override
    {
        std::memset(C, 0, sizeof C);
        for (auto& row : B)
            for (double& v : row)
                v = 7;
    }
};

TEST_F(InvertTest, OrderOneIsTheReciprocal)
{
    C[0][0] = 4;
    Invert(0, C, B);
    EXPECT_EQ(B[0][0], 0.25);
    EXPECT_EQ(B[0][1], 7);
    EXPECT_EQ(B[1][0], 7);

    C[0][0] = 0;
    Invert(0, C, B);
    EXPECT_TRUE(std::isinf(B[0][0]));
}

TEST_F(InvertTest, IdentityAndExchangeMatrixInvertToThemselves)
{
    for (int i = 0; i < 200; i++)
        C[i][i] = 1;
    Invert(199, C, B);
    for (int i = 0; i < 200; i++)
        for (int j = 0; j < 200; j++)
            ASSERT_EQ(B[i][j], i == j ? 1.0 : 0.0) << i << ", " << j;

    std::memset(C, 0, sizeof C);
    C[0][1] = C[1][0] = 1;
    Invert(1, C, B);
    EXPECT_EQ(B[0][0], 0);
    EXPECT_EQ(B[0][1], 1);
    EXPECT_EQ(B[1][0], 1);
    EXPECT_EQ(B[1][1], 0);
}

// Rows (2, a) and (-2, b): keeping row 0 as the pivot row and taking row 1 instead round
// differently; the first must happen.
TEST_F(InvertTest, EqualMagnitudeCandidateLeavesPivotRowInPlace)
{
    const double a = 1, b = 0.1;
    C[0][0] = 2;
    C[0][1] = a;
    C[1][0] = -2;
    C[1][1] = b;
    Invert(1, C, B);
    const double d = b - a / 2 * -2;
    const double kept = 0.5 - 1 / d * (a / 2);
    const double exchanged = 0 - 1 / d * (-b / 2);
    ASSERT_NE(kept, exchanged);
    EXPECT_EQ(B[0][0], kept);
}

TEST_F(InvertTest, SingularMatrixReturnsNonFiniteValues)
{
    C[0][0] = 1;
    C[0][1] = 2;
    C[1][0] = 2;
    C[1][1] = 4;
    Invert(1, C, B);
    bool nonfinite = false;
    for (int i = 0; i < 2; i++)
        for (int j = 0; j < 2; j++)
            nonfinite = nonfinite || !std::isfinite(B[i][j]);
    EXPECT_TRUE(nonfinite);
}

TEST_F(InvertTest, TouchesNothingOutsideItsBlock)
{
    C[0][0] = 2;
    C[1][1] = 4;
    C[2][2] = 8;
    C[3][3] = 99; // outside the block: never read
    C[0][3] = 99;
    double before[200][200];
    std::memcpy(before, C, sizeof C);
    Invert(2, C, B);
    // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison): the bits are what must agree
    EXPECT_EQ(std::memcmp(before, C, sizeof C), 0);
    EXPECT_EQ(B[2][2], 0.125);
    for (int i = 0; i < 200; i++)
        for (int j = 0; j < 200; j++)
            if (i > 2 || j > 2) {
                ASSERT_EQ(B[i][j], 7) << i << ", " << j;
            }

    for (int n : {-1, -200}) {
        Invert(n, C, B);
        EXPECT_EQ(B[0][0], 0.5) << n; // from the call above, untouched
    }
    // An order beyond the storage is a caller's fault: asserted where asserts are on, and
    // otherwise nothing is touched.
    for (int n : {MaxDofs, 1000}) {
        EXPECT_DEBUG_DEATH(Invert(n, C, B), "beyond its storage") << n;
        EXPECT_EQ(B[0][0], 0.5) << n;
    }
}

TEST_F(InvertTest, InPlaceGivesTheSameBits)
{
    RandomMatrix(49, 3, C);
    Invert(49, C, B);
    std::memcpy(Same, C, sizeof C);
    Invert(49, Same, Same);
    for (int i = 0; i < 50; i++)
        for (int j = 0; j < 50; j++)
            // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison): bits, not values
            ASSERT_EQ(std::memcmp(&Same[i][j], &B[i][j], sizeof(double)), 0) << i << ", " << j;
}

TEST_F(InvertTest, ProductWithTheMatrixIsTheIdentity)
{
    for (int n : {1, 2, 9, 50, 120, 199}) {
        RandomMatrix(n, 100 + n, C);
        Invert(n, C, B);
        double worst = 0;
        for (int i = 0; i <= n; i++)
            for (int j = 0; j <= n; j++) {
                double sum = 0;
                for (int k = 0; k <= n; k++)
                    sum += C[i][k] * B[k][j];
                worst = std::fmax(worst, std::fabs(sum - (i == j ? 1 : 0)));
            }
        EXPECT_LT(worst, 1e-12) << "n = " << n;
    }
}

constexpr double Inf = std::numeric_limits<double>::infinity();
// The NaN that the arithmetic itself makes (its sign and payload are the machine's), and one that
// differs from it only in the sign. When two NaN meet in a product, which one the result carries
// depends on the order in which the compiler puts the operands, which the language leaves open
// and which differed between builds of the routine before the panels too: with the foreign NaN
// only the positions of the NaN must agree.
const volatile double Zero = 0;
const double NaN = Zero / Zero;
const double ForeignNaN = std::copysign(NaN, -std::copysign(1.0, NaN));

// Matrices of order n + 1 that take every path of the elimination: each fills C's block.
struct Kind {
    const char* name;
    void (*fill)(int n, std::mt19937& gen);
    bool nanSignOpen = false;
};

// Draws each entry from a few values, so that pivot candidates tie, multipliers are zero of
// either sign and rows cancel exactly.
void FromValues(int n, std::mt19937& gen, std::initializer_list<double> values)
{
    std::uniform_int_distribution<size_t> pick(0, values.size() - 1);
    for (int i = 0; i <= n; i++)
        for (int j = 0; j <= n; j++)
            C[i][j] = values.begin()[pick(gen)];
}

// A well-conditioned matrix with infinities of both signs, NaN and zeros in a quarter of its rows.
void Sprinkle(int n, std::mt19937& gen, double otherNaN)
{
    RandomMatrix(n, gen(), C);
    std::uniform_int_distribution<int> at(0, n), what(0, 4);
    for (int s = 0; s <= n / 4; s++)
        C[at(gen)][at(gen)] =
            std::initializer_list<double>{Inf, -Inf, NaN, otherNaN, 0.0}.begin()[what(gen)];
}

// Equal bits, or with the sign of NaN left open, NaN in the same places.
bool SameBits(const double& a, const double& b, bool nanSignOpen)
{
    // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison): every bit must agree
    return std::memcmp(&a, &b, sizeof a) == 0 || (nanSignOpen && std::isnan(a) && std::isnan(b));
}

const Kind Kinds[] = {
    {"well conditioned", [](int n, std::mt19937& gen) { RandomMatrix(n, gen(), C); }},
    {"negative pivots",
     [](int n, std::mt19937& gen) {
         RandomMatrix(n, gen(), C);
         for (int i = 0; i <= n; i++)
             C[i][i] = -std::fabs(C[i][i]);
     }},
    {"ties in the pivot column",
     [](int n, std::mt19937& gen) {
         FromValues(n, gen, {2, -2, 1, -1, 0.5, -0.5});
     }},
    {"signed zeros",
     [](int n, std::mt19937& gen) {
         FromValues(n, gen, {0.0, -0.0, 1, -1, 3});
     }},
    {"infinities and NaN", [](int n, std::mt19937& gen) { Sprinkle(n, gen, NaN); }},
    {"infinities and NaN of both signs",
     [](int n, std::mt19937& gen) { Sprinkle(n, gen, ForeignNaN); }, true},
    {"exactly singular: two equal rows",
     [](int n, std::mt19937& gen) {
         RandomMatrix(n, gen(), C);
         if (n > 0)
             std::memcpy(C[n], C[n / 2], sizeof C[n]);
     }},
    {"exactly singular: a zero column",
     [](int n, std::mt19937& gen) {
         RandomMatrix(n, gen(), C);
         for (int i = 0; i <= n; i++)
             C[i][n / 3] = 0;
     }},
    {"magnitudes from 1e-300 to 1e300",
     [](int n, std::mt19937& gen) {
         std::uniform_real_distribution<double> exponent(-300, 300), u(-1, 1);
         for (int i = 0; i <= n; i++)
             for (int j = 0; j <= n; j++)
                 C[i][j] = u(gen) * std::pow(10.0, exponent(gen));
     }},
};

// Every order on the path the machine takes, and on its narrower paths every order up to 24 and
// every fifth beyond: small orders take the plain loop, larger ones the panels, whose edges fall
// differently at each n.
TEST_F(InvertTest, SameBitsAsTheReferenceOnEveryKindOrderAndPath)
{
    const struct {
        const char* name;
        void (*invert)(int, const double[][MaxDofs], double[][MaxDofs]);
        bool everyOrder;
    } paths[] = {{"the widest path", Invert, true},
                 {"the AVX2 path", Avx2PathInvert, false},
                 {"the portable path", PortablePathInvert, false}};
    for (const Kind& kind : Kinds)
        for (int n = 0; n < MaxDofs; n++) {
            std::mt19937 gen(1000 + n);
            kind.fill(n, gen);
            for (int i = 0; i < MaxDofs; i++)
                for (int j = 0; j < MaxDofs; j++)
                    Same[i][j] = 7;
            ReferenceInvert(n, C, Same);
            for (const auto& path : paths) {
                if (!path.everyOrder && n > 24 && n % 5 != 4)
                    continue;
                for (int i = 0; i < MaxDofs; i++)
                    for (int j = 0; j < MaxDofs; j++)
                        B[i][j] = 7;
                path.invert(n, C, B);
                for (int i = 0; i < MaxDofs; i++)
                    for (int j = 0; j < MaxDofs; j++)
                        ASSERT_TRUE(SameBits(B[i][j], Same[i][j], kind.nanSignOpen))
                            << kind.name << ", n = " << n << ", " << path.name << ": " << B[i][j]
                            << " at " << i << ", " << j << " where the reference has "
                            << Same[i][j];
            }
        }
}

} // namespace
