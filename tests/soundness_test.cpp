// Whole runs on trusses that are not sound, each beside a sound twin: mechanisms warned about
// whatever their loads, nearly singular structures, and numbers at the ends of the range of a
// double.
#include "harness.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

std::string Mechanism(const std::string& motion)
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
        VerdictCase{"barShortLoaded", Truss(Rectangle, Corners, "2 0 5 -1", PinRoller),
                    Mechanism("node 2 can move in x (and 1 other degree of freedom with it)") +
                        NotFinite("0, 1, 2 and 3", "0, 1, 2 and 3")},
        VerdictCase{"barShortUnloaded", Truss(Rectangle, Corners, "-1", PinRoller),
                    Mechanism("node 2 can move in x (and 1 other degree of freedom with it)") +
                        NotFinite("0, 1, 2 and 3", "0, 1, 2 and 3")},
        VerdictCase{"barShortTurnedUnloaded", Truss(Rectangle, Turned, "-1", PinRoller),
                    Mechanism("node 2 can move in x (and 3 other degrees of freedom with it)") +
                        NotFinite("0, 1, 2 and 3", "0, 1, 2 and 3")},
        VerdictCase{"barShortBraced", Truss(Braced, Turned, "2 0 5 -1", PinRoller), ""},
        // The rounding of a hanging bar leaves a tiny pivot and finite nonsense.
        VerdictCase{"hangingBarLoaded", Truss(Hanging, Tip, "3 1 -10 -1", PinRoller),
                    Mechanism("node 3 can move in x (and 1 other degree of freedom with it)")},
        VerdictCase{"hangingBarUnloaded", Truss(Hanging, Tip, "-1", PinRoller),
                    Mechanism("node 3 can move in x (and 1 other degree of freedom with it)")},
        VerdictCase{"hangingBarTied", Truss(Tied, Tip, "3 1 -10 -1", PinRoller), ""},
        // Rigid motions of the whole, said as such.
        VerdictCase{"noXSupportLoaded", Truss(Triangle3, Apexes, "2 1 -10 -1", "0 1 1 1 -1"),
                    Mechanism("no support holds it in x, so the whole of it can slide in x")},
        VerdictCase{"noXSupportUnloaded", Truss(Triangle3, Apexes, "-1", "0 1 1 1 -1"),
                    Mechanism("no support holds it in x, so the whole of it can slide in x")},
        VerdictCase{"noXSupportTurned",
                    Truss(Triangle3, "2 0 0 0 1 3.2 2.4 2 -0.2 3.6", "2 1 -10 -1", "0 1 1 1 -1"),
                    Mechanism("no support holds it in x, so the whole of it can slide in x") +
                        NotFinite("0, 1 and 2", "0, 1 and 2")},
        VerdictCase{"noSupports", Truss(Triangle3, Apexes, "-1", "-1"),
                    Mechanism("it has no supports, so the whole of it can slide and turn freely") +
                        NotFinite("0, 1 and 2", "0, 1 and 2")},
        VerdictCase{"pinOnly", Truss(Triangle3, Apexes, "2 1 -10 -1", "0 0 0 1 -1"),
                    Mechanism("its supports do not stop the whole of it turning about node 0")},
        VerdictCase{"rollersMeetingOffTheNodes", Truss(Triangle3, Apexes, "-1", "2 0 1 1 -1"),
                    Mechanism("its supports do not stop the whole of it turning about the point "
                              "(4, 3)")},
        VerdictCase{"pinAndRoller", Truss(Triangle3, Apexes, "2 1 -10 -1", PinRoller), ""},
        // A roller in x a billionth off the level of the pin stops the turn in name only.
        VerdictCase{"rollerNearlyLevel",
                    Truss(Triangle3, "2 0 0 0 1 4 1e-9 2 2 3", "2 1 -10 -1", "0 0 0 1 1 0 -1"),
                    Mechanism("node 1 can move in y (and 2 other degrees of freedom with it)") +
                        NotFinite("0, 1 and 2", "0, 1 and 2")},
        VerdictCase{"rollerOffLevel",
                    Truss(Triangle3, "2 0 0 0 1 4 1 2 2 3", "2 1 -10 -1", "0 0 0 1 1 0 -1"), ""}),
    [](const auto& info) { return info.param.name; });

INSTANTIATE_TEST_SUITE_P(
    Range, Verdict,
    testing::Values(
        // EA/L² × (Δδ · xDiff) with L = 1e102: the product overflows though the force is 1e105.
        VerdictCase{"overflowInTheTension",
                    Truss("0 0 0 1 1", "1 0 0 0 1 1e102 0", "1 0 1e105 -1", PinRoller),
                    W + "MemberTensions.txt: the tension of member 0 is inf, not a finite number: "
                        "a step of its evaluation overflowed, though the force may be finite\n"},
        VerdictCase{"largeTension",
                    Truss("0 0 0 1 1", "1 0 0 0 1 1e102 0", "1 0 1e100 -1", PinRoller), ""},
        VerdictCase{
            "displacementBeyondTheRange",
            Truss("0 0 0 1 0.5", "1 0 0 0 1 1 0", "1 0 1.7e308 -1", PinRoller),
            W + "MemberTensions.txt: the tension of member 0 is inf, not a finite number\n" + W +
                "structure.dxf: the deflected position of node 1 is not finite\n"},
        VerdictCase{"displacementAtTheEndOfTheRange",
                    Truss("0 0 0 1 1", "1 0 0 0 1 1 0", "1 0 1.7e308 -1", PinRoller), ""},
        VerdictCase{
            "loadLineBeyondTheRange",
            Truss("0 0 0 1 1", "1 0 0 1.7e308 1 1 1.7e308", "1 1 1e308 -1", "0 0 0 1 1 0 -1"),
            W + "node 1 is held by no member in the y direction and has no support\n" +
                Mechanism("its supports do not stop the whole of it turning about node 0") + W +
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
                Mechanism("node 1 can move in x") + W +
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
                Mechanism("node 1 can move in x") + W +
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
        VerdictCase{"hugeCoordinates",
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
                        Mechanism("node 1 can move in x (and 2 other degrees of freedom with it)") +
                        NotFinite("0, 1 and 2", "0, 1 and 2")},
        VerdictCase{"largeCoordinates",
                    Truss(Triangle3, "2 0 0 0 1 4e100 0 2 2e100 3e100", "2 1 -10 -1", PinRoller),
                    ""},
        // A subnormal load on a sound truss gives subnormal forces, and no alarm.
        VerdictCase{"subnormalLoad", Truss(Triangle3, Apexes, "2 1 4e-320 -1", PinRoller), ""}),
    [](const auto& info) { return info.param.name; });

// Between a bound of five digits and six the results' own error decides: with the diagonal a
// ten-billionth of the other bars, a force that is 0 comes out -2.98023e-05; unloaded, every
// number is a right 0.
INSTANTIATE_TEST_SUITE_P(
    NearlySingular, Verdict,
    testing::Values(
        VerdictCase{"loadedDigitsLost", Truss(SoftBraced, Corners, "2 0 5 3 1 -2 -1", PinRoller),
                    W + "the structure is nearly singular (its stiffness matrix, scaled to a unit "
                        "diagonal, has the condition number 7.8125e+10): the results may carry "
                        "only 5 correct digits\n"},
        VerdictCase{"unloadedDigitsRight", Truss(SoftBraced, Corners, "-1", PinRoller), ""}),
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
            if (ratio == 1e-6) {
                EXPECT_EQ(o.err, "");
                EXPECT_EQ(o.tensions, exact);
                continue;
            }
            EXPECT_EQ(o.err.rfind(W + "the structure is nearly singular (its stiffness matrix, "
                                      "scaled to a unit diagonal, has the condition number ",
                                  0),
                      0u)
                << o.err;
            EXPECT_NE(o.err.find("): the results may carry only 3 correct digits\n"),
                      std::string::npos)
                << o.err;
            EXPECT_NE(o.tensions, exact);
        }
}

} // namespace
