// The soundness checks: whole runs on trusses that are not sound, each beside a sound twin
// (mechanisms whatever their loads, nearly singular structures, displacements too large for a
// linear analysis, numbers at the ends of the range of a double), and the verdict of the stage
// on models built in place, against an independent solve.
#include "harness.h"
#include "truss_models.h"

#include "analysis.h"
#include "messages.h"
#include "model.h"
#include "run.h"
#include "soundness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

std::string MechanismWarning(const std::string& motion)
{
    return W + "the structure is a mechanism: " + motion +
           "; its displacements and tensions are not valid\n";
}

std::string NotFinite(const std::string& members, const std::string& nodes)
{
    return W + "MemberTensions.txt: the tensions of members " + members +
           " are not finite numbers\n" + W + "structure.dxf: the deflected positions of nodes " +
           nodes + " are not finite\n";
}

Files Truss(const std::string& members, const std::string& nodes, const std::string& loads,
            const std::string& supports)
{
    return {{"members.txt", members},
            {"nodes.txt", nodes},
            {"loads.txt", loads},
            {"supports.txt", supports}};
}

// A 4 × 3 rectangle on a pin and a roller, with or without its diagonal; the same turned by the
// angle whose cosine is 0.8 and moved off its corners by a few hundredths, so that no entry of
// K is exact.
const std::string Rectangle = "3 0 0 1 1000 1 1 2 1000 2 2 3 1000 3 3 0 1000";
const std::string Braced = "4 0 0 1 1000 1 1 2 1000 2 2 3 1000 3 3 0 1000 4 0 2 1000";
const std::string SoftBraced = "4 0 0 1 1000 1 1 2 1000 2 2 3 1000 3 3 0 1000 4 0 2 1e-7";
const std::string Corners = "3 0 0 0 1 4 0 2 4 3 3 0 3";
const std::string Turned = "3 0 0 0 1 3.2 2.4 2 1.413 4.81 3 -1.79 2.4";
const std::string PinRoller = "0 0 0 1 1 1 -1";

// The triangle of Triangle(), and the same with a bar hanging from its apex.
const std::string Triangle3 = "2 0 0 1 1000 1 1 2 1000 2 2 0 1000";
const std::string Apexes = "2 0 0 0 1 4 0 2 2 3";
const std::string Hanging = "3  0 0 1 1  1 1 2 1  2 2 0 1  3 2 3 1";
const std::string Tied = "4  0 0 1 1  1 1 2 1  2 2 0 1  3 2 3 1  4 1 3 1";
const std::string Tip = "3  0 0 0  1 4 0  2 2 3  3 2.75 4.03";

// The braced rectangle with node 4 on its top chord, joined to nodes 3 and 2 only; node 2 at
// height `corner`, node 4 at `node`.
const std::string Chorded = "7  0 0 1 1000  1 1 2 1000  2 2 3 1000  3 3 0 1000  4 0 2 1000  "
                            "5 1 3 1000  6 3 4 1000  7 4 2 1000";
std::string ChordNodes(const std::string& corner, const std::string& node)
{
    return "4  0 0 0  1 3 0  2 3 " + corner + "  3 0 4  4 1.125 " + node;
}

struct VerdictCase {
    const char* name;
    Files files;
    std::string err; // the whole of standard error
};

void PrintTo(const VerdictCase& c, std::ostream* os) { *os << c.name; }

class Verdict : public testing::TestWithParam<VerdictCase> {};

// Whatever the verdict, the run writes its files and its closing line as before.
TEST_P(Verdict, IsWarnedExactlyWhenUnsound)
{
    const Outcome o = RunTruss(GetParam().files);
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.out, Closing);
    EXPECT_EQ(o.err, GetParam().err);
    EXPECT_FALSE(o.tensions.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Mechanisms, Verdict,
    testing::Values(
        // A rectangle one bar short of determinate sways, loaded or not, turned or not.
        VerdictCase{
            "barShortLoaded", Truss(Rectangle, Corners, "2 0 5 -1", PinRoller),
            MechanismWarning("node 2 can move in x (and 1 other degree of freedom with it)") +
                NotFinite("0, 1, 2 and 3", "0, 1, 2 and 3")},
        VerdictCase{
            "barShortUnloaded", Truss(Rectangle, Corners, "-1", PinRoller),
            MechanismWarning("node 2 can move in x (and 1 other degree of freedom with it)") +
                NotFinite("0, 1, 2 and 3", "0, 1, 2 and 3")},
        VerdictCase{
            "barShortTurnedUnloaded", Truss(Rectangle, Turned, "-1", PinRoller),
            MechanismWarning("node 2 can move in x (and 3 other degrees of freedom with it)") +
                NotFinite("0, 1, 2 and 3", "0, 1, 2 and 3")},
        VerdictCase{"barShortBraced", Truss(Braced, Turned, "2 0 5 -1", PinRoller), ""},
        // The rounding of a hanging bar leaves a tiny pivot and finite nonsense.
        VerdictCase{
            "hangingBarLoaded", Truss(Hanging, Tip, "3 1 -10 -1", PinRoller),
            MechanismWarning("node 3 can move in x (and 1 other degree of freedom with it)")},
        VerdictCase{
            "hangingBarUnloaded", Truss(Hanging, Tip, "-1", PinRoller),
            MechanismWarning("node 3 can move in x (and 1 other degree of freedom with it)")},
        VerdictCase{"hangingBarTied", Truss(Tied, Tip, "3 1 -0.01 -1", PinRoller), ""},
        // Rigid motions of the whole, said as such.
        VerdictCase{
            "noXSupportLoaded", Truss(Triangle3, Apexes, "2 1 -10 -1", "0 1 1 1 -1"),
            MechanismWarning("no support holds it in x, so the whole of it can slide in x")},
        VerdictCase{
            "noXSupportUnloaded", Truss(Triangle3, Apexes, "-1", "0 1 1 1 -1"),
            MechanismWarning("no support holds it in x, so the whole of it can slide in x")},
        VerdictCase{
            "noXSupportTurned",
            Truss(Triangle3, "2 0 0 0 1 3.2 2.4 2 -0.2 3.6", "2 1 -10 -1", "0 1 1 1 -1"),
            MechanismWarning("no support holds it in x, so the whole of it can slide in x") +
                NotFinite("0, 1 and 2", "0, 1 and 2")},
        VerdictCase{
            "noSupports", Truss(Triangle3, Apexes, "-1", "-1"),
            MechanismWarning("it has no supports, so the whole of it can slide and turn freely") +
                NotFinite("0, 1 and 2", "0, 1 and 2")},
        VerdictCase{
            "pinOnly", Truss(Triangle3, Apexes, "2 1 -10 -1", "0 0 0 1 -1"),
            MechanismWarning("its supports do not stop the whole of it turning about node 0")},
        VerdictCase{
            "rollersMeetingOffTheNodes", Truss(Triangle3, Apexes, "-1", "2 0 1 1 -1"),
            MechanismWarning("its supports do not stop the whole of it turning about the point "
                             "(4, 3)")},
        VerdictCase{"pinAndRoller", Truss(Triangle3, Apexes, "2 1 -10 -1", PinRoller), ""},
        // A roller in x a billionth off the level of the pin stops the turn in name only.
        VerdictCase{
            "rollerNearlyLevel",
            Truss(Triangle3, "2 0 0 0 1 4 1e-9 2 2 3", "2 1 -10 -1", "0 0 0 1 1 0 -1"),
            MechanismWarning("node 1 can move in y (and 2 other degrees of freedom with it)") +
                NotFinite("0, 1 and 2", "0, 1 and 2")},
        // Node 4 on the top chord between nodes 3 and 2, held across it only by the rise of node
        // 2 above y = 4: one unit in the last place is a mechanism, as the exact line is.
        VerdictCase{"nodeOneUnitOffTheLine",
                    Truss(Chorded, ChordNodes("4.000000000000001", "4"), "4 1 1 -1", PinRoller),
                    MechanismWarning("node 4 can move in y")},
        VerdictCase{"nodeOnTheLine", Truss(Chorded, ChordNodes("4", "4"), "4 1 1 -1", PinRoller),
                    W + "node 4 is held by no member in the y direction and has no support\n" +
                        MechanismWarning("node 4 can move in y") +
                        NotFinite("0, 1, 2, 3, 4, 5, 6 and 7", "0, 1, 2, 3 and 4")},
        VerdictCase{"nodeWellOffTheLine",
                    Truss(Chorded, ChordNodes("4", "4.5"), "4 1 1 -1", PinRoller), ""},
        VerdictCase{"rollerOffLevel",
                    Truss(Triangle3, "2 0 0 0 1 4 1 2 2 3", "2 1 -10 -1", "0 0 0 1 1 0 -1"), ""}),
    [](const auto& info) { return info.param.name; });

INSTANTIATE_TEST_SUITE_P(
    Range, Verdict,
    testing::Values(
        // EA/L² × (Δδ · xDiff) with L = 1e102: the product overflows though the force is 1e105.
        VerdictCase{"overflowInTheTension",
                    Truss("0 0 0 1 1", "1 0 0 0 1 1e102 0", "1 0 1e105 -1", PinRoller),
                    W +
                        "the displacements are not small: node 1 moves 1e+207 in x, 1e+105 times "
                        "the size of the structure (1e+102; small is below 0.1); the analysis is "
                        "linear, so its displacements and tensions are not valid\n" +
                        W +
                        "MemberTensions.txt: the tension of member 0 is inf, not a finite number: "
                        "a step of its evaluation overflowed, though the force may be finite\n"},
        VerdictCase{"largeTension",
                    Truss("0 0 0 1 1e300", "1 0 0 0 1 1e102 0", "1 0 1e100 -1", PinRoller), ""},
        VerdictCase{
            "displacementBeyondTheRange",
            Truss("0 0 0 1 0.5", "1 0 0 0 1 1 0", "1 0 1.7e308 -1", PinRoller),
            W + "MemberTensions.txt: the tension of member 0 is inf, not a finite number\n" + W +
                "structure.dxf: the deflected position of node 1 is not finite\n"},
        VerdictCase{"displacementAtTheEndOfTheRange",
                    Truss("0 0 0 1 1", "1 0 0 0 1 1 0", "1 0 1.7e308 -1", PinRoller),
                    W + "the displacements are not small: node 1 moves 1.7e+308 in x, 1.7e+308 "
                        "times the size of the structure (1; small is below 0.1); the analysis is "
                        "linear, so its displacements and tensions are not valid\n"},
        VerdictCase{
            "loadLineBeyondTheRange",
            Truss("0 0 0 1 1", "1 0 0 1.7e308 1 1 1.7e308", "1 1 1e308 -1", "0 0 0 1 1 0 -1"),
            W + "node 1 is held by no member in the y direction and has no support\n" +
                MechanismWarning("its supports do not stop the whole of it turning about node 0") +
                W +
                "MemberTensions.txt: the tension of member 0 is -nan, not a finite "
                "number\n" +
                W +
                "structure.dxf: the deflected positions of nodes 0 and 1 are not "
                "finite\n" +
                W +
                "structure.dxf: the line of the load on node 1 in y ends at a "
                "position that is not finite: the load added to the coordinate "
                "overflowed\n"},
        // Squares of 4e-200 underflow: the nodes do not coincide, the arithmetic fails.
        VerdictCase{"tinyCoordinates",
                    Truss(Triangle3, "2 0 0 0 1 4e-200 0 2 2e-200 3e-200", "2 1 -10 -1", PinRoller),
                    W +
                        "member 0 is too short for double arithmetic: its projections 4e-200 and "
                        "0 square to zero, so its length comes out 0 and its stiffness and "
                        "tension are not numbers\n" +
                        W +
                        "member 1 is too short for double arithmetic: its projections -2e-200 "
                        "and 3e-200 square to zero, so its length comes out 0 and its "
                        "stiffness and tension are not numbers\n" +
                        W +
                        "member 2 is too short for double arithmetic: its projections -2e-200 "
                        "and -3e-200 square to zero, so its length comes out 0 and its "
                        "stiffness and tension are not numbers\n" +
                        NotFinite("0, 1 and 2", "0, 1 and 2")},
        VerdictCase{"smallCoordinates",
                    Truss(Triangle3, "2 0 0 0 1 4e-100 0 2 2e-100 3e-100", "2 1 -10 -1", PinRoller),
                    ""},
        VerdictCase{"lengthCubedUnderflows",
                    Truss("0 0 0 1 1", "1 0 0 0 1 1e-110 0", "1 0 1 -1", PinRoller),
                    W +
                        "member 0 is too short for double arithmetic: the cube of its length "
                        "1e-110 underflows to zero, so its stiffness is not finite\n" +
                        W +
                        "MemberTensions.txt: the tension of member 0 is -nan, not a finite "
                        "number\n" +
                        W + "structure.dxf: the deflected position of node 0 is not finite\n"},
        // The cube of 1e103 overflows though its square does not; largeTension is its twin.
        VerdictCase{
            "lengthCubedOverflows", Truss("0 0 0 1 1", "1 0 0 0 1 1e103 0", "-1", PinRoller),
            W +
                "member 0 is too long for double arithmetic: the cube of its length "
                "1e+103 overflows, so it adds no stiffness\n" +
                W +
                "node 1 has no stiffness in the x direction and no support: member 0 "
                "reaches it there, but the stiffness comes to zero in double "
                "arithmetic\n" +
                MechanismWarning("node 1 can move in x") + W +
                "MemberTensions.txt: the tension of member 0 is -nan, not a finite "
                "number\n" +
                W + "structure.dxf: the deflected positions of nodes 0 and 1 are not finite\n"},
        // EA/L³ of 1e-327 is below the smallest subnormal; 1e-321 is not.
        VerdictCase{
            "stiffnessUnderflows", Truss("0 0 0 1 1e-300", "1 0 0 0 1 1e9 0", "-1", PinRoller),
            W +
                "the stiffness EA/L³ of member 0 (EA 1e-300, length 1e+09) underflows "
                "to zero, so it adds no stiffness\n" +
                W +
                "node 1 has no stiffness in the x direction and no support: member 0 "
                "reaches it there, but the stiffness comes to zero in double "
                "arithmetic\n" +
                MechanismWarning("node 1 can move in x") + W +
                "MemberTensions.txt: the tension of member 0 is -nan, not a finite "
                "number\n" +
                W + "structure.dxf: the deflected positions of nodes 0 and 1 are not finite\n"},
        VerdictCase{"stiffnessSubnormal",
                    Truss("0 0 0 1 1e-300", "1 0 0 0 1 1e7 0", "-1", PinRoller), ""},
        // EA/L³ of 1e315 overflows; 1e306 does not.
        VerdictCase{"stiffnessOverflows",
                    Truss("0 0 0 1 1e300", "1 0 0 0 1 1e-5 0", "-1", PinRoller),
                    W +
                        "the stiffness EA/L³ of member 0 (EA 1e+300, length 1e-05) overflows, "
                        "so its stiffness is not finite\n" +
                        W +
                        "MemberTensions.txt: the tension of member 0 is -nan, not a finite "
                        "number\n" +
                        W + "structure.dxf: the deflected position of node 0 is not finite\n"},
        VerdictCase{"stiffnessLarge", Truss("0 0 0 1 1e300", "1 0 0 0 1 1e-2 0", "-1", PinRoller),
                    ""},
        // Squares of 4e200 overflow: members reach every node, but add nothing.
        VerdictCase{
            "hugeCoordinates",
            Truss(Triangle3, "2 0 0 0 1 4e200 0 2 2e200 3e200", "2 1 -10 -1", PinRoller),
            W +
                "member 0 is too long for double arithmetic: its projections 4e+200 and "
                "0 square beyond the range of a double, so it adds no stiffness\n" +
                W +
                "member 1 is too long for double arithmetic: its projections -2e+200 "
                "and 3e+200 square beyond the range of a double, so it adds no "
                "stiffness\n" +
                W +
                "member 2 is too long for double arithmetic: its projections -2e+200 "
                "and -3e+200 square beyond the range of a double, so it adds no "
                "stiffness\n" +
                W +
                "node 1 has no stiffness in the x direction and no support: members 0 "
                "and 1 reach it there, but the stiffness comes to zero in double "
                "arithmetic\n" +
                W +
                "node 2 has no stiffness in the x direction and no support: members 1 "
                "and 2 reach it there, but the stiffness comes to zero in double "
                "arithmetic\n" +
                W +
                "node 2 has no stiffness in the y direction and no support: members 1 "
                "and 2 reach it there, but the stiffness comes to zero in double "
                "arithmetic\n" +
                MechanismWarning("node 1 can move in x (and 2 other degrees of freedom with it)") +
                NotFinite("0, 1 and 2", "0, 1 and 2")},
        VerdictCase{"largeCoordinates",
                    Truss(Triangle3, "2 0 0 0 1 4e100 0 2 2e100 3e100", "2 1 -10 -1", PinRoller),
                    ""},
        // A subnormal load on a sound truss gives subnormal forces, and no alarm.
        VerdictCase{"subnormalLoad", Truss(Triangle3, Apexes, "2 1 4e-320 -1", PinRoller), ""}),
    [](const auto& info) { return info.param.name; });

// With the diagonal a ten-billionth of the other bars the bound leaves fewer than five digits,
// and that is warned whatever the loads; loaded, the diagonal also gives way far.
const std::string SoftBracedWarning =
    W + "the structure is nearly singular (its stiffness matrix, scaled alike in x and y at each "
        "node, has the condition number 1.04167e+11): the results may carry only 4 correct "
        "digits\n";
INSTANTIATE_TEST_SUITE_P(
    NearlySingular, Verdict,
    testing::Values(
        VerdictCase{
            "loadedDigitsLost", Truss(SoftBraced, Corners, "2 0 5 3 1 -2 -1", PinRoller),
            SoftBracedWarning + W +
                "the displacements are not small: node 3 moves 3.90625e+08 in x, "
                "7.8125e+07 times the size of the structure (5; small is below 0.1), and "
                "one end of member 3 moves across it by 1.30208e+08 times its length, turning it "
                "(small is below 0.25); the analysis is linear, so its displacements and "
                "tensions are not valid\n"},
        VerdictCase{"unloaded", Truss(SoftBraced, Corners, "-1", PinRoller), SoftBracedWarning}),
    [](const auto& info) { return info.param.name; });

// With a diagonal of 3e-7 the bound leaves five digits and a little more, and the error of these
// results decides. Turned 45° (on a pin and a roller), a force of -3.75 comes out -3.74999 and a
// zero -2.45e-15 under loads of a few billionths; unloaded, every number is a right 0.
const std::string Turned45 = "3  0 0 0  1 2.8284271247461903 2.82842712474619  "
                             "2 0.7071067811865479 4.949747468305833  "
                             "3 -2.1213203435596424 2.121320343559643";
const std::string ThinBraced = "4 0 0 1 1000 1 1 2 1000 2 2 3 1000 3 3 0 1000 4 0 2 3e-7";
INSTANTIATE_TEST_SUITE_P(
    ResultError, Verdict,
    testing::Values(
        VerdictCase{"turnedLoadedDigitsLost",
                    Truss(ThinBraced, Turned45,
                          "2 0 3.535533905932738e-09 2 1 3.535533905932738e-09 "
                          "3 0 1.4142135623730953e-09 3 1 -1.4142135623730953e-09 -1",
                          PinRoller),
                    W + "the structure is nearly singular (its stiffness matrix, scaled alike in x "
                        "and y at each node, has the condition number 4.69984e+10): the results "
                        "may carry only 5 correct digits\n"},
        VerdictCase{"turnedUnloadedDigitsRight", Truss(ThinBraced, Turned45, "-1", PinRoller), ""}),
    [](const auto& info) { return info.param.name; });

// The braced rectangle is determinate: joint equilibrium gives its forces whatever the
// rigidities, 0, -3.75, 0, -2 and 6.25 under 5 in x at node 2 and -2 in y at node 3. With the
// diagonal a millionth of the other bars' rigidity the six digits are right; with a trillionth
// they are not, and the warning says so. Scaling every rigidity changes neither.
TEST(NearlySingular, IsWarnedWhereThePrintedDigitsGoWrong)
{
    const std::string exact = "0  0\n1  -3.75\n2  0\n3  -2\n4  6.25\n";
    for (const double scale : {1.0, 1e9, 1e-9})
        for (const double ratio : {1e-6, 1e-12}) {
            char chord[32], diagonal[32];
            std::snprintf(chord, sizeof chord, "%.17g", 1000 * scale);
            std::snprintf(diagonal, sizeof diagonal, "%.17g", 1000 * scale * ratio);
            std::string members = "4";
            for (const char* bar : {" 0 0 1 ", " 1 1 2 ", " 2 2 3 ", " 3 3 0 "})
                (members += bar) += chord;
            (members += " 4 0 2 ") += diagonal;
            SCOPED_TRACE(members);
            const Outcome o = RunTruss(Truss(members, Corners, "2 0 5 3 1 -2 -1", PinRoller));
            if (ratio == 1e-6) { // the diagonal gives way far, but the digits are right
                EXPECT_EQ(o.err.find("the structure is"), std::string::npos) << o.err;
                EXPECT_EQ(o.tensions, exact);
                continue;
            }
            EXPECT_EQ(o.err.rfind(W + "the structure is nearly singular (its stiffness matrix, "
                                      "scaled alike in x and y at each node, has the condition "
                                      "number ",
                                  0),
                      0u)
                << o.err;
            EXPECT_NE(o.err.find("): the results may carry only 2 correct digits\n"),
                      std::string::npos)
                << o.err;
            EXPECT_NE(o.tensions, exact);
        }
}

// The verdict of the analysis on the model as built: every warning it gave.
std::vector<std::string> given;

void Collect(const std::string& what) { given.push_back(what); }

std::vector<std::string> Warnings()
{
    given.clear();
    Untrusted = 0;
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
    for (int m = 0; m <= LastMember; m++) {
        largest = std::fmax(largest, std::fabs(reference[m]));
        error = std::fmax(error, std::fabs(AxialForce(m, delta) - reference[m]));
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
    // Chords of 1e10 on a web of 1: each chord node is stiff along the chords and soft across
    // them. Laid along an axis the arithmetic keeps the soft direction apart and the digits are
    // right, but turned it loses them (TurnedStiffChordsLoseTheirDigits), and the verdict is
    // the truss's whatever its angle.
    {"stiffChords", [](int m) { return m < 11 ? 1e10 : 1.0; }, false},
    // Chords of 1e6 on a web of 1.
    {"stifferChords", [](int m) { return m < 11 ? 1e6 : 1.0; }, true},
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
            std::vector<std::string> warnings;
            for (const std::string& w : Warnings()) // a web of 1 under 100 sags far
                if (w.rfind("the displacements are not small", 0) != 0)
                    warnings.push_back(w);
            const double error = ForceError();
            EXPECT_EQ(Mechanism, 0);
            if (c.sound) {
                EXPECT_TRUE(warnings.empty()) << warnings.front();
                EXPECT_LT(error, 5e-7);
            } else {
                ASSERT_EQ(warnings.size(), 1u);
                EXPECT_EQ(warnings[0].rfind("the structure is nearly singular", 0), 0u);
                if (c.rigidity(0) == 1.0) { // the stiff chords keep their digits until turned
                    EXPECT_GT(error, 5e-6);
                }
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
                const std::vector<std::string> warnings = Warnings();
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
    const std::vector<std::string> warnings = Warnings();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], "the structure is a mechanism: node 3 can move in x (and 1 other degree "
                           "of freedom with it); its displacements and tensions are not valid");
    EXPECT_EQ(Mechanism, 1);
    EXPECT_EQ(Mode[6], 1);
    EXPECT_NEAR(Mode[7], -0.75 / 1.03, 1e-9);
    for (int d = 0; d < 6; d++)
        EXPECT_NEAR(Mode[d], 0, 1e-9) << d;
}

// A Warren girder of six panels (EA 1000, 4 by 3) with its second top chord bar split at
// mid-length by node 13, turned a quarter: by the exact swap of the coordinates, or as a script
// turns it, through cos(π/2) = 6.1e-17, which leaves x = -3 at node 7 and -2.9999999999999996
// at nodes 13 and 8. Either way node 13 is held across the chord by nothing but rounding.
Files TurnedGirder(bool split, bool exact)
{
    const double c = exact ? 0 : std::cos(std::acos(-1.0) / 2), s = 1;
    std::string nodes = std::to_string(split ? 13 : 12);
    auto node = [&](int n, double px, double py) {
        char text[96];
        std::snprintf(text, sizeof text, "  %d %.17g %.17g", n, c * px - s * py, s * px + c * py);
        nodes += text;
    };
    for (int i = 0; i <= 6; i++)
        node(i, 4.0 * i, 0);
    for (int k = 0; k < 6; k++)
        node(7 + k, 4.0 * k + 2, 3);
    if (split)
        node(13, 4, 3);
    std::string members = std::to_string(split ? 23 : 22);
    int m = 0;
    auto bar = [&](int a, int b) {
        members += "  " + std::to_string(m++) + " " + std::to_string(a) + " " + std::to_string(b) +
                   " 1000";
    };
    for (int i = 0; i < 6; i++)
        bar(i, i + 1);
    for (int k = 0; k < 5; k++)
        if (split && k == 0) {
            bar(7, 13);
            bar(13, 8);
        } else {
            bar(7 + k, 8 + k);
        }
    for (int k = 0; k < 6; k++) {
        bar(k, 7 + k);
        bar(7 + k, k + 1);
    }
    members.replace(0, members.find(' '), std::to_string(m - 1));
    return Truss(members, nodes, "1 0 0.2  2 0 0.2  3 0 0.2  4 0 0.2  5 0 0.2 -1",
                 "0 0 0 1 6 0 -1");
}

INSTANTIATE_TEST_SUITE_P(
    TurnedGirder, Verdict,
    testing::Values(
        VerdictCase{"splitTurnedByAScript", TurnedGirder(true, false),
                    MechanismWarning("node 13 can move in x")},
        VerdictCase{
            "splitTurnedExactly", TurnedGirder(true, true),
            W + "node 13 is held by no member in the x direction and has no support\n" +
                MechanismWarning("node 13 can move in x") +
                NotFinite("0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, "
                          "19, 20, 21, 22 and 23",
                          "0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 and 13")},
        VerdictCase{"wholeTurnedByAScript", TurnedGirder(false, false), ""},
        VerdictCase{"wholeTurnedExactly", TurnedGirder(false, true), ""}),
    [](const auto& info) { return info.param.name; });

// A king-post roof truss of 8 m span and 2 m rise under 10 at its apex: with a rigidity of
// 7.6e-9 it would sag by a billion metres, which a linear analysis cannot say; with 7.6e4 it
// sags by a fraction of a millimetre.
Files KingPost(const char* rigidity)
{
    std::string members = "4";
    const char* bars[] = {" 0 0 1 ", " 1 1 2 ", " 2 0 3 ", " 3 3 2 ", " 4 1 3 "};
    for (const char* b : bars)
        (members += b) += rigidity;
    return Truss(members, "3  0 0 0  1 4 0  2 8 0  3 4 2", "3 1 -10 -1", "0 0 0 1 2 1 -1");
}

INSTANTIATE_TEST_SUITE_P(
    SmallDisplacements, Verdict,
    testing::Values(
        VerdictCase{
            "kingPostOfFoam", KingPost("7.6e-9"),
            W + "the displacements are not small: node 1 moves -2.52373e+10 in y, "
                "3.15466e+09 times the size of the structure (8; small is below 0.1), and "
                "one end of member 0 moves across it by 6.30932e+09 times its length, turning it "
                "(small is below 0.25); the analysis is linear, so its displacements and "
                "tensions are not valid\n"},
        VerdictCase{"kingPostOfTimber", KingPost("7.6e4"), ""}),
    [](const auto& info) { return info.param.name; });

// A large displacement of small strain is no fault: the Pratt girder of 98 m sags by metres, and
// its ends turn by a tenth of a radian, with strains of half a per cent.
TEST(SmallDisplacements, LargeButSmallStrainIsSilent)
{
    BuildPrattModel();
    EXPECT_TRUE(Warnings().empty());
    double sag = 0;
    for (int d = 0; d <= last_dof; d++)
        sag = std::fmax(sag, std::fabs(delta[d]));
    EXPECT_GT(sag, 3);
    EXPECT_EQ(Untrusted, 0);
}

// A node lifted by e of the span off a straight chord between two pins, loaded across it, and the
// whole turned: one verdict at every angle. Turned, the node's stiffness across the chord, e² of
// its stiffness along it, is lost in the rounding of K once e² nears the rounding unit; so it is
// a mechanism there whether turned or not, and nearly singular while e² leaves fewer than five
// digits.
enum class Kind { Sound, NearlySingular, Mechanism };

Kind Judged(const std::vector<std::string>& warnings, std::string& digits)
{
    for (const std::string& w : warnings) {
        if (w.rfind("the structure is a mechanism", 0) == 0)
            return Kind::Mechanism;
        if (w.rfind("the structure is nearly singular", 0) == 0) {
            digits = w.substr(w.find("carry only "));
            return Kind::NearlySingular;
        }
    }
    return Kind::Sound;
}

void BuildNearLine(double e, double degrees)
{
    ClearModel();
    const double turn = degrees == 90 ? std::acos(-1.0) / 2 : degrees * std::acos(-1.0) / 180;
    const double c = std::cos(turn), s = std::sin(turn);
    const double px[] = {0, 1, 3, 1.5}, py[] = {0, 3 * e, 0, 1};
    LastNode = 3;
    last_dof = 7;
    for (int n = 0; n <= 3; n++) {
        x[0][n] = c * px[n] - s * py[n];
        x[1][n] = s * px[n] + c * py[n];
    }
    const int ends[][2] = {{0, 1}, {1, 2}, {0, 3}, {3, 2}};
    LastMember = 3;
    for (int m = 0; m <= 3; m++) {
        End[0][m] = ends[m][0];
        End[1][m] = ends[m][1];
        EA[m] = 1000;
    }
    Fixed[0] = Fixed[1] = Fixed[4] = Fixed[5] = 1;
    Load[2] = 1e-9 * s; // across the chord, small enough to stay a small displacement
    Load[3] = -1e-9 * c;
}

TEST(Soundness, NodeNearALineHasOneVerdictAtEveryAngle)
{
    for (int decade = 2; decade <= 16; decade++) {
        const double e = std::pow(10.0, -decade);
        const Kind expected = decade <= 5   ? Kind::Sound
                              : decade <= 7 ? Kind::NearlySingular
                                            : Kind::Mechanism;
        std::string first;
        for (const double degrees : {0.0, 17.0, 45.0, 90.0}) {
            SCOPED_TRACE("e = 1e-" + std::to_string(decade) + ", turned " +
                         std::to_string(degrees) + "°");
            BuildNearLine(e, degrees);
            const std::vector<std::string> warnings = Warnings();
            std::string digits;
            EXPECT_EQ(Judged(warnings, digits), expected) << (warnings.empty() ? "" : warnings[0]);
            if (expected == Kind::Sound) {
                EXPECT_TRUE(warnings.empty()) << warnings.front();
            }
            if (degrees == 0)
                first = digits;
            EXPECT_EQ(digits, first);
        }
    }
}

// The stiff chords turned by 45° about node 0 on two pins: their forces are wrong in the fifth
// digit against the solve in long double.
TEST(Soundness, TurnedStiffChordsLoseTheirDigits)
{
    BuildWarren(Spreads[0].rigidity);
    const double c = std::sqrt(0.5);
    for (int n = 0; n <= LastNode; n++) {
        const double px = x[0][n], py = x[1][n];
        x[0][n] = c * px - c * py;
        x[1][n] = c * px + c * py;
    }
    for (int d = 0; d <= last_dof; d++)
        if (Load[d] != 0) {
            Load[d - 1] = -c * Load[d];
            Load[d] = c * Load[d];
        }
    Fixed[2 * 6] = 1;
    const std::vector<std::string> warnings = Warnings();
    ASSERT_FALSE(warnings.empty());
    EXPECT_EQ(warnings[0].rfind("the structure is nearly singular", 0), 0u) << warnings[0];
    EXPECT_GT(ForceError(), 5e-6);
}

} // namespace
