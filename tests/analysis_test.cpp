// Assembly, restraints, displacements and tensions against closed-form answers.
#include "truss_fixture.h"

#include "analysis.h"
#include "messages.h"
#include "run.h"
#include "soundness.h"
#include "truss_models.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <random>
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

// Every build, whatever its optimisation level or instrumentation, follows the same order of
// operations without fused multiply-add, and so lands on the same bits.
TEST_F(Solution, LargestTrussGivesTheSameBitsInEveryBuild)
{
    BuildPrattModel();
    Solve();
    std::ifstream expected(EXAMPLES_DIR "/pratt-100-nodes/expected-MemberTensions.txt");
    std::stringstream lines;
    lines << expected.rdbuf();
    EXPECT_EQ(Tensions(), lines.str());
    EXPECT_EQ(SolutionBits(), 5281747668562364649u);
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

namespace {

// The verdict of the analysis on the model as built: every warning it gave.
std::vector<std::string> given;

void Collect(const std::string& what) { given.push_back(what); }

std::vector<std::string> Verdict()
{
    given.clear();
    WarningSeen = Collect;
    Analyse();
    WarningSeen = nullptr;
    return given;
}

// An independent solve in long double (64 bits of mantissa against 53): K assembled from the
// input, the supports as unit rows and columns, Gaussian elimination with partial pivoting,
// then the forces.
std::vector<long double> ReferenceTensions()
{
    const int n = last_dof + 1;
    std::vector<std::vector<long double>> k(n, std::vector<long double>(n + 1, 0));
    for (int m = 0; m <= LastMember; m++) {
        const int ends[2] = {End[0][m], End[1][m]};
        const long double d[2] = {static_cast<long double>(x[0][ends[1]]) - x[0][ends[0]],
                                  static_cast<long double>(x[1][ends[1]]) - x[1][ends[0]]};
        const long double length = std::sqrt(d[0] * d[0] + d[1] * d[1]);
        for (int i = 0; i < 2; i++)
            for (int j = 0; j < 2; j++)
                for (int e = 0; e < 2; e++)
                    for (int f = 0; f < 2; f++)
                        k[2 * ends[e] + i][2 * ends[f] + j] +=
                            (e == f ? 1 : -1) * EA[m] / (length * length * length) * d[i] * d[j];
    }
    for (int r = 0; r < n; r++) {
        k[r][n] = Load[r];
        if (Fixed[r])
            for (int c = 0; c < n; c++)
                k[r][c] = k[c][r] = r == c;
    }
    for (int p = 0; p < n; p++) {
        int best = p;
        for (int r = p + 1; r < n; r++)
            if (std::fabs(k[r][p]) > std::fabs(k[best][p]))
                best = r;
        std::swap(k[p], k[best]);
        for (int r = p + 1; r < n; r++) {
            const long double f = k[r][p] / k[p][p];
            for (int c = p; c <= n; c++)
                k[r][c] -= f * k[p][c];
        }
    }
    std::vector<long double> u(n);
    for (int r = n - 1; r >= 0; r--) {
        long double sum = k[r][n];
        for (int c = r + 1; c < n; c++)
            sum -= k[r][c] * u[c];
        u[r] = sum / k[r][r];
    }
    std::vector<long double> tensions;
    for (int m = 0; m <= LastMember; m++) {
        const int a = End[0][m], b = End[1][m];
        const long double d[2] = {static_cast<long double>(x[0][b]) - x[0][a],
                                  static_cast<long double>(x[1][b]) - x[1][a]};
        tensions.push_back(EA[m] / (d[0] * d[0] + d[1] * d[1]) *
                           ((u[2 * b] - u[2 * a]) * d[0] + (u[2 * b + 1] - u[2 * a + 1]) * d[1]));
    }
    return tensions;
}

// Largest error of the computed forces against the reference, relative to the largest force:
// below 5e-7 the six printed digits of the forces that matter are right, above 5e-6 the sixth
// is wrong.
double ForceError()
{
    const std::vector<long double> reference = ReferenceTensions();
    long double largest = 0, error = 0;
    for (Member = 0; Member <= LastMember; Member++) {
        ComputeTension();
        largest = std::fmax(largest, std::fabs(reference[Member]));
        error = std::fmax(error, std::fabs(MemberTension - reference[Member]));
    }
    return static_cast<double>(error / largest);
}

// Six Warren panels of 4 by 3 under 100 down at each inner bottom node, on a pin and a roller.
void BuildWarren(double (*rigidity)(int member))
{
    ClearModel();
    const int panels = 6;
    LastNode = 2 * panels;
    last_dof = 2 * LastNode + 1;
    for (int i = 0; i <= panels; i++)
        x[0][i] = 4.0 * i;
    for (int k = 0; k < panels; k++) {
        x[0][panels + 1 + k] = 4.0 * k + 2;
        x[1][panels + 1 + k] = 3;
    }
    auto bar = [rigidity](int a, int b) {
        LastMember++;
        End[0][LastMember] = a;
        End[1][LastMember] = b;
        EA[LastMember] = rigidity(LastMember);
    };
    for (int i = 0; i < panels; i++)
        bar(i, i + 1);
    for (int k = 0; k + 1 < panels; k++)
        bar(panels + 1 + k, panels + 2 + k);
    for (int k = 0; k < panels; k++) {
        bar(k, panels + 1 + k);
        bar(panels + 1 + k, k + 1);
    }
    for (int n = 1; n < panels; n++)
        Load[2 * n + 1] = -100;
    Fixed[0] = Fixed[1] = Fixed[2 * panels + 1] = 1;
}

// Every rigidity, or every coordinate, times a factor: neither changes what is sound.
void Scale(double rigidities, double lengths)
{
    for (int m = 0; m <= LastMember; m++)
        EA[m] *= rigidities;
    for (int n = 0; n <= LastNode; n++) {
        x[0][n] *= lengths;
        x[1][n] *= lengths;
    }
    std::memset(K, 0, sizeof K);
    std::memset(delta, 0, sizeof delta);
}

struct SpreadCase {
    const char* name;
    double (*rigidity)(int member);
    bool sound;
};

const SpreadCase Spreads[] = {
    // Chords of 1e10 on a web of 1.
    {"stiffChords", [](int m) { return m < 11 ? 1e10 : 1.0; }, true},
    // A web of 1e10 between chords of 1, or alternate bars of 1 and 1e10: at some node a soft
    // bar alone stops stiff ones turning, and the sixth digit goes.
    {"stiffWeb", [](int m) { return m < 11 ? 1.0 : 1e10; }, false},
    // The three left panels of 1e10, the three right ones of 1 (bottom chords 0..5, top
    // chords 6..10, the two diagonals of panel k 11 + 2k and 12 + 2k).
    {"stiffLeft",
     [](int m) { return m < 3 || (m >= 6 && m < 8) || (m >= 11 && m < 17) ? 1e10 : 1.0; }, false},
    {"alternate", [](int m) { return m % 2 == 1 ? 1e10 : 1.0; }, false},
};

TEST(Soundness, RigiditiesOverTenOrdersAreWarnedOnlyWhereTheDigitsGo)
{
    for (const SpreadCase& c : Spreads)
        for (const auto& [rigidities, lengths] :
             {std::pair{1.0, 1.0}, {1e9, 1.0}, {1e-9, 1.0}, {1.0, 1e3}, {1e9, 1e-3}}) {
            SCOPED_TRACE(std::string(c.name) + " rigidities × " + std::to_string(rigidities) +
                         ", lengths × " + std::to_string(lengths));
            BuildWarren(c.rigidity);
            Scale(rigidities, lengths);
            const std::vector<std::string> warnings = Verdict();
            const double error = ForceError();
            EXPECT_EQ(Mechanism, 0);
            if (c.sound) {
                EXPECT_TRUE(warnings.empty()) << warnings.front();
                EXPECT_LT(error, 5e-7);
            } else {
                ASSERT_EQ(warnings.size(), 1u);
                EXPECT_EQ(warnings[0].rfind("the structure is nearly singular", 0), 0u);
                EXPECT_GT(error, 5e-6);
            }
        }
}

// The random strips of the equilibrium test, sound; with one diagonal taken out (its rigidity
// made zero), each is a mechanism whose mode K turns into nothing but rounding.
TEST(Soundness, MechanismsAreFoundWithTheirModeLoadedOrNot)
{
    for (int columns : {2, 5, 17, 34, 50})
        for (const bool loaded : {true, false})
            for (const bool cut : {false, true}) {
                SCOPED_TRACE(std::to_string(columns) + " columns" + (loaded ? ", loaded" : "") +
                             (cut ? ", a diagonal cut" : ""));
                BuildRandomStrip(columns, columns);
                if (!loaded)
                    std::memset(Load, 0, sizeof Load);
                if (cut)
                    EA[4 * (columns / 2) - 1] = 0;
                const std::vector<std::string> warnings = Verdict();
                if (!cut) {
                    EXPECT_TRUE(warnings.empty()) << warnings.front();
                    EXPECT_EQ(Mechanism, 0);
                    for (int d = 0; d <= last_dof; d++)
                        EXPECT_EQ(Mode[d], 0);
                    continue;
                }
                ASSERT_FALSE(warnings.empty());
                EXPECT_EQ(warnings[0].rfind("the structure is a mechanism: node ", 0), 0u)
                    << warnings[0];
                EXPECT_EQ(Mechanism, 1);
                double largest = 0, force = 0, scale = 0;
                for (int r = 0; r <= last_dof; r++) {
                    largest = std::fmax(largest, std::fabs(Mode[r]));
                    double sum = 0;
                    for (int c = 0; c <= last_dof; c++) {
                        sum += K[r][c] * Mode[c];
                        scale = std::fmax(scale, std::fabs(K[r][c]));
                    }
                    if (!Fixed[r])
                        force = std::fmax(force, std::fabs(sum));
                    else
                        EXPECT_EQ(Mode[r], 0);
                }
                EXPECT_EQ(largest, 1);
                EXPECT_LT(force, 1e-9 * scale);
            }
}

// A bar hanging from the apex of a held triangle turns about the apex: its free end moves
// across the bar and nothing else moves.
TEST(Soundness, HangingBarModeIsItsTurn)
{
    ClearModel();
    LastNode = 3;
    last_dof = 7;
    const double px[] = {0, 4, 2, 2.75}, py[] = {0, 0, 3, 4.03};
    for (int n = 0; n <= 3; n++) {
        x[0][n] = px[n];
        x[1][n] = py[n];
    }
    const int ends[][2] = {{0, 1}, {1, 2}, {2, 0}, {2, 3}};
    LastMember = 3;
    for (int m = 0; m <= 3; m++) {
        End[0][m] = ends[m][0];
        End[1][m] = ends[m][1];
        EA[m] = 1;
    }
    Fixed[0] = Fixed[1] = Fixed[3] = 1;
    const std::vector<std::string> warnings = Verdict();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], "the structure is a mechanism: node 3 can move in x (and 1 other degree "
                           "of freedom with it); its displacements and tensions are not valid");
    EXPECT_EQ(Mechanism, 1);
    EXPECT_EQ(Mode[6], 1);
    EXPECT_NEAR(Mode[7], -0.75 / 1.03, 1e-9);
    for (int d = 0; d < 6; d++)
        EXPECT_NEAR(Mode[d], 0, 1e-9) << d;
}

} // namespace
