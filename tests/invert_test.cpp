// Gauss-Jordan inversion on the matrices that show its faults.
#include "MatrixInvert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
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

void Random(int n, unsigned seed)
{
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> u(-1, 1);
    for (int i = 0; i <= n; i++)
        for (int j = 0; j <= n; j++)
            C[i][j] = u(gen) + (i == j ? 2 * std::sqrt(n + 1.0) * (u(gen) < 0 ? -1 : 1) : 0);
}

TEST_F(InvertTest, InPlaceGivesTheSameBits)
{
    Random(49, 3);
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
        Random(n, 100 + n);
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

} // namespace
