// Assembly, restraints, displacements and tensions against closed-form answers.
#include "truss_fixture.h"

#include "analysis.h"
#include "truss_models.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// Relative closeness for results that went through the inversion.
#define EXPECT_CLOSE(value, expected) EXPECT_NEAR(value, expected, 1e-12 * std::fabs(expected))
// A value read back from a file, in six significant digits.
#define EXPECT_SIX_DIGITS(value, expected) EXPECT_NEAR(value, expected, 5e-6 * std::fabs(expected))

using Assembly = TrussTest;

TEST_F(Assembly, HorizontalBarStiffensOnlyX)
{
    Build({{0, 0}, {4, 0}}, {{0, 1, 800}});
    AssembleStiffness();
    EXPECT_EQ(K[0][0], 200);
    EXPECT_EQ(K[2][2], 200);
    EXPECT_EQ(K[0][2], -200);
    EXPECT_EQ(K[2][0], -200);
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(K[1][i], 0);
        EXPECT_EQ(K[i][1], 0);
        EXPECT_EQ(K[3][i], 0);
        EXPECT_EQ(K[i][3], 0);
    }
}

TEST_F(Assembly, DiagonalBarSharesItsStiffnessEvenly)
{
    Build({{0, 0}, {2, 2}}, {{0, 1, 100 * std::sqrt(8.0)}}); // EA/L = 100
    AssembleStiffness();
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 4; c++)
            EXPECT_NEAR(K[r][c], (r / 2 == c / 2 ? 50 : -50), 1e-12) << r << ", " << c;
}

TEST_F(Assembly, SwappedEndsGiveTheSameBits)
{
    Build({{0, 0}, {3.1, 1.7}, {-0.4, 2.9}}, {{0, 1, 7.5}, {1, 2, 3.25}, {2, 0, 1.1}});
    AssembleStiffness();
    static double forward[200][200];
    std::memcpy(forward, K, sizeof K);
    std::memset(K, 0, sizeof K);
    Build({{0, 0}, {3.1, 1.7}, {-0.4, 2.9}}, {{1, 0, 7.5}, {2, 1, 3.25}, {0, 2, 1.1}});
    AssembleStiffness();
    // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison): the bits are what must agree
    EXPECT_EQ(std::memcmp(forward, K, sizeof K), 0);
    EXPECT_EQ(xDiff[0][0], -3.1);
}

TEST_F(Assembly, RestraintsMakeUnitRowsAndColumns)
{
    Build({{0, 0}, {3, 4}, {6, 0}}, {{0, 1, 5}, {1, 2, 5}});
    Hold(1);
    Support(1, 1); // a second time changes nothing
    AssembleStiffness();
    ApplyRestraints();
    for (int d : {2, 3})
        for (int c = 0; c < 6; c++) {
            EXPECT_EQ(K[d][c], d == c ? 1 : 0);
            EXPECT_EQ(K[c][d], d == c ? 1 : 0);
        }
    EXPECT_NE(K[0][0], 0); // the free ends keep their terms
    EXPECT_NE(K[5][5], 0);
}

using Solution = TrussTest;

TEST_F(Solution, OneBarStretchesByPaOverE)
{
    const double a = 3, E = 2e5, P = 150;
    Build({{0, 0}, {a, 0}}, {{0, 1, E}});
    Support(0, 0);
    Support(0, 1);
    Support(1, 1);
    Apply(1, 0, P);
    Solve();
    EXPECT_CLOSE(delta[2], P * a / E);
    EXPECT_EQ(delta[0], 0);
    EXPECT_EQ(delta[1], 0);
    EXPECT_EQ(delta[3], 0);
    EXPECT_EQ(Tensions(), "0  150\n");
}

// Two bars from pins at (±b, 0) to an apex at (0, h) under a downward load P: each carries
// P / (2 sin θ) in compression.
TEST_F(Solution, SymmetricVCarriesHalfTheLoadAlongEachBar)
{
    const double b = 4, h = 3, P = 12, sine = h / 5;
    Build({{-b, 0}, {b, 0}, {0, h}}, {{0, 2, 1e4}, {2, 1, 1e4}});
    Hold(0);
    Hold(1);
    Apply(2, 1, -P);
    Solve();
    EXPECT_EQ(Tensions(), "0  -10\n1  -10\n");
    EXPECT_CLOSE(MemberTension, -P / (2 * sine));
}

// A triangle on a pin and a roller with a vertical and a horizontal load at its apex: joint
// equilibrium at the apex and at the roller gives every force.
TEST_F(Solution, TriangleOnPinAndRollerMatchesJointEquilibrium)
{
    const double P = 10, H = 6, s13 = std::sqrt(13.0);
    Build({{0, 0}, {4, 0}, {2, 3}}, {{0, 1, 1000}, {1, 2, 1000}, {2, 0, 1000}});
    Support(0, 0);
    Support(0, 1);
    Support(1, 1);
    Apply(2, 0, H);
    Apply(2, 1, -P);
    Solve();
    const double T1 = -(P * s13 / 3 + H * s13 / 2) / 2;
    const double T2 = -(P * s13 / 3 - H * s13 / 2) / 2;
    const double expected[] = {-2 * T1 / s13, T1, T2};
    const std::vector<double> force = TensionValues();
    ASSERT_EQ(force.size(), 3u);
    for (int m = 0; m < 3; m++)
        EXPECT_NEAR(force[m], expected[m], 1e-5 * std::fabs(expected[m])) << "member " << m;
    EXPECT_LT(RelativeResidual(), 1e-13);
}

// Six panels of 4 m, 3 m deep, 100 kN at each inner bottom node, pin and roller: the method
// of sections gives the chords from moments and the diagonal from the shear.
TEST_F(Solution, WarrenTrussMatchesTheMethodOfSections)
{
    std::vector<Point> nodes;
    std::vector<Bar> bars;
    nodes.reserve(13);
    bars.reserve(23);
    for (int i = 0; i <= 6; i++)
        nodes.push_back({4.0 * i, 0});
    for (int k = 0; k <= 5; k++)
        nodes.push_back({4.0 * k + 2, 3});
    for (int i = 0; i < 6; i++)
        bars.push_back({i, i + 1, 8e5});
    for (int k = 0; k < 5; k++)
        bars.push_back({7 + k, 8 + k, 8e5});
    for (int k = 0; k < 6; k++) {
        bars.push_back({k, 7 + k, 8e5});
        bars.push_back({7 + k, k + 1, 8e5});
    }
    Build(nodes, bars);
    Support(0, 0);
    Support(0, 1);
    Support(6, 1);
    for (int n = 1; n <= 5; n++)
        Apply(n, 1, -100);
    Solve();
    const std::vector<double> force = TensionValues();
    ASSERT_EQ(force.size(), bars.size());
    const double R = 250;
    auto moment = [&](double at) {
        double M = R * at;
        for (int n = 1; n <= 5 && 4.0 * n < at; n++)
            M -= 100 * (at - 4.0 * n);
        return M;
    };
    EXPECT_SIX_DIGITS(force[2], moment(10) / 3);  // bottom chord 8..12 m, moments about top 10 m
    EXPECT_SIX_DIGITS(force[8], -moment(12) / 3); // top chord 10..14 m, about bottom 12 m
    EXPECT_SIX_DIGITS(force[15], -(R - 200) * std::sqrt(13.0) / 3); // diagonal 8 m to 10 m
    EXPECT_SIX_DIGITS(force[0], moment(2) / 3);
}

// K·delta = Load on every free degree of freedom of random stable trusses.
TEST_F(Solution, EquilibriumHoldsOnRandomStableTrusses)
{
    for (int columns : {2, 5, 17, 34, 50}) {
        BuildRandomStrip(columns, columns);
        Solve();
        EXPECT_LT(RelativeResidual(), 1e-13) << columns << " columns";
    }
}

// The example's file as planetruss writes it, line for line; that every build lands on the
// same bits of the solution itself is the builds tests' hash over delta and Flex.
TEST_F(Solution, LargestTrussWritesTheExampleTensionFile)
{
    BuildPrattModel();
    Solve();
    std::ifstream expected(EXAMPLES_DIR "/pratt-100-nodes/expected-MemberTensions.txt");
    std::stringstream lines;
    lines << expected.rdbuf();
    EXPECT_EQ(Tensions(), lines.str());
}

// A second load on the same Flex: its displacements balance it (K·delta = Load), and the first
// load placed back gets the solve's own bits again, whatever delta held.
TEST_F(Solution, AnotherLoadOnTheSameFlexBalancesAndTheFirstComesBackToTheBit)
{
    BuildRandomStrip(17, 17);
    Solve();
    const std::vector<double> first(Load, Load + last_dof + 1), solved(delta, delta + last_dof + 1);
    for (int dof = 0; dof <= last_dof; dof++)
        Load[dof] = Fixed[dof] == 1 ? 0 : std::cos(3.0 * dof);
    DisplacementsOfLoad();
    EXPECT_LT(RelativeResidual(), 1e-13);
    EXPECT_NE(std::memcmp(delta, solved.data(), solved.size() * sizeof(double)), 0);
    std::copy(first.begin(), first.end(), Load);
    DisplacementsOfLoad();
    EXPECT_EQ(std::memcmp(delta, solved.data(), solved.size() * sizeof(double)), 0);
}

using MemberTensions = TrussTest;

TEST_F(MemberTensions, SwappedEndsGiveTheSameLine)
{
    Build({{0, 0}, {4, 0}, {2, 3}}, {{0, 1, 1000}, {1, 2, 1000}, {2, 0, 1000}});
    Support(0, 0);
    Support(0, 1);
    Support(1, 1);
    Apply(2, 0, 3.3);
    Apply(2, 1, -7.1);
    Solve();
    const std::string forward = Tensions();
    std::swap(End[0][1], End[1][1]);
    std::swap(End[0][2], End[1][2]);
    AssembleStiffness(); // the projections change sign
    EXPECT_EQ(Tensions(), forward);
}

// Between two fully held nodes a bar has no force; with both projections negative the zero
// is negative.
TEST_F(MemberTensions, BarBetweenHeldNodesHasSignedZero)
{
    Build({{4, 3}, {0, 0}}, {{0, 1, 10}, {1, 0, 10}});
    Hold(0);
    Hold(1);
    Solve();
    EXPECT_EQ(Tensions(), "0  -0\n1  0\n");
}

TEST_F(MemberTensions, LinesUseTheShortestDefaultFormat)
{
    for (double P : {-2500.0, 1e6, 1.5e-5, 123456789.0, 0.000123456}) {
        SetUp();
        Build({{0, 0}, {2, 0}}, {{0, 1, 3e7}});
        Support(0, 0);
        Support(0, 1);
        Support(1, 1);
        Apply(1, 0, P);
        Solve();
        char expected[64];
        std::snprintf(expected, sizeof expected, "0  %g\n", P);
        EXPECT_EQ(Tensions(), expected);
    }
    EXPECT_EQ(Tensions(), "0  0.000123456\n");
}

TEST_F(MemberTensions, UnnamedSlotGetsANotANumberLine)
{
    Build({{0, 0}, {2, 0}}, {{0, 1, 5}, {0, 0, 0}});
    Hold(0);
    Hold(1);
    Solve();
    const std::string lines = Tensions();
    EXPECT_TRUE(lines == "0  0\n1  nan\n" || lines == "0  0\n1  -nan\n") << lines;
}

} // namespace
