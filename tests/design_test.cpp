// The member checks against the codes' published column values and hand calculations, and the
// design file's faults.
#include "design.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace {

using design::Code;
using design::Curve;

// EC3's chi worked out here in long double, apart from the code under test.
long double ChiClosedForm(long double lambda, long double alpha)
{
    // At lambda 0.2 the alpha term vanishes: phi = 0.5·(1 + 0.04) = 0.52, the root is 0.48, and
    // chi is 1/(0.52 + 0.48) = 1 whatever the curve.
    const long double phi = 0.5L * (1 + alpha * (lambda - 0.2L) + lambda * lambda);
    const long double chi = 1 / (phi + std::sqrt(phi * phi - lambda * lambda));
    // Below lambda 0.2 the alpha term is negative and the formula climbs above 1, so the cap holds
    // chi at the full section resistance.
    return chi < 1 ? chi : 1;
}

// EN 1993-1-1's table of chi (Figure 6.4), to four digits, at lambda-bar 0.2, 1.0 and 2.0.
struct ChiRow {
    // The imperfection factor feeds only ChiClosedForm; the code under test gets the Curve, so
    // each row also checks that the curve is tied to the right factor.
    long double alpha;
    double at02, at10, at20;
    Curve curve;
};
const ChiRow ChiTable[] = {
    {0.13L, 1.0000, 0.7253, 0.2323, Curve::a0}, {0.21L, 1.0000, 0.6656, 0.2229, Curve::a},
    {0.34L, 1.0000, 0.5970, 0.2095, Curve::b},  {0.49L, 1.0000, 0.5399, 0.1962, Curve::c},
    {0.76L, 1.0000, 0.4671, 0.1766, Curve::d},
};

TEST(DesignColumns, ChiMatchesThePublishedTableAndTheClosedForm)
{
    for (const ChiRow& row : ChiTable) {
        const double lambdas[] = {0.2, 1.0, 2.0};
        const double table[] = {row.at02, row.at10, row.at20};
        for (int i = 0; i < 3; i++) {
            const double chi = design::Chi(lambdas[i], row.curve);
            // Half a unit in the fourth decimal: as close as a table rounded to four digits can
            // confirm. The closed form below then tightens the check to a few roundings of a
            // double.
            EXPECT_NEAR(chi, table[i], 0.5e-4) << "alpha " << static_cast<double>(row.alpha);
            EXPECT_NEAR(chi, static_cast<double>(ChiClosedForm(lambdas[i], row.alpha)), 1e-15);
        }
        // On the plateau below 0.2 the result must be exactly 1, not merely near it, hence
        // EXPECT_EQ.
        EXPECT_EQ(design::Chi(0.1, row.curve), 1.0);
    }
}

// AISC Manual Table 4-14, available critical stress phi·Fcr for Fy = 50 ksi, E = 29000 ksi, to
// three digits; 4.71·√(E/Fy) = 113.4 lies between 100 and 120.
TEST(DesignColumns, FcrMatchesThePublishedTableOnBothSidesOfTheLimit)
{
    const double E = 29000, Fy = 50;
    const std::pair<double, double> table[] = {{50, 37.5}, {100, 21.7}, {120, 15.7}, {200, 5.65}};
    // Fcr returns the stress without the resistance factor, so 0.9 is applied here. The tolerance
    // is just over half the last printed digit: 0.051 for 37.5, 0.0051 for 5.65, which has two
    // decimals.
    for (const auto& [slenderness, phiFcr] : table)
        EXPECT_NEAR(0.9 * design::Fcr(E, Fy, slenderness), phiFcr, 0.051 * (phiFcr < 10 ? 0.1 : 1))
            << "Lc/r " << slenderness;
    const double limit = 4.71 * std::sqrt(E / Fy);
    const double pi = std::acos(-1.0);
    // The doubles directly below and above the limit, so that each branch is tested as near to the
    // switch as double arithmetic allows.
    for (const double s : {std::nextafter(limit, 0.0), std::nextafter(limit, 1e9)}) {
        const double Fe = pi * pi * E / (s * s);
        const double inelastic = std::pow(0.658, Fy / Fe) * Fy;
        EXPECT_NEAR(design::Fcr(E, Fy, s), s <= limit ? inelastic : 0.877 * Fe, 1e-12);
    }
    // The two branches nearly meet at the limit, where Fy/Fe = 2.25.
    EXPECT_NEAR(design::Fcr(E, Fy, std::nextafter(limit, 0.0)) /
                    design::Fcr(E, Fy, std::nextafter(limit, 1e9)),
                1.0, 1e-3);
}

// One member 5 long, a CHS 168.3x8 in S355 (kN, m), between two supports.
const char* const OneMember = "code EC3\n"
                              "material S355 E=2.1e8 fy=355e3 density=78.5\n"
                              "section CHS168.3x8 A=4.03e-3 I=1.297e-5 material=S355 curve=a\n"
                              "members 0 CHS168.3x8\n";

// EA is the product of the E and A in OneMember, 846300, so Check has no stiffness mismatch to
// warn about unless a test changes it.
design::Truss OneMemberTruss()
{
    design::Truss t;
    t.nodes = {{0, 0, true}, {5, 0, true}};
    t.members = {{{0, 1}, 5, 2.1e8 * 4.03e-3}};
    return t;
}

// Parses text as though it came from a file called design.txt, the name that fault messages then
// start with. `members` is the number of members in the truss, against which member numbers are
// checked; a fault throws BadDesign.
design::DesignFile Read(const std::string& text, int members = 1)
{
    std::istringstream in(text);
    return design::ReadDesign(in, "design.txt", members);
}

// A loading whose force range is a single value, tension positive, with no displacement at either
// node. It holds one member and two nodes, so it fits only OneMemberTruss.
design::Loading Fixed(const std::string& name, double force)
{
    return {name, {{force, force}}, {{0, 0}, {0, 0}}};
}

// By hand: N_cr = π²·2.1e8·1.297e-5/5² = 1075.27 kN, lambda-bar = √(4.03e-3·355e3/1075.27) =
// 1.1535, Phi = 0.5·(1 + 0.21·0.9535 + 1.3305) = 1.2654, chi = 1/(1.2654 + √(1.6011 − 1.3305)) =
// 0.5600, N_b,Rd = 0.5600·1430.65 = 801.2 kN; N_t,Rd = 1430.65 kN.
TEST(DesignChecks, EC3ResistancesOfOneMemberByHand)
{
    const design::Resistance r = design::Resist(Read(OneMember), OneMemberTruss(), 0);
    EXPECT_NEAR(r.tension, 1430.65, 1e-9);
    EXPECT_NEAR(r.slendernessIn, 1.1535, 1e-4);
    EXPECT_NEAR(r.bucklingIn, 801.2, 0.05);
    // The section gives no Iout and the member no Lout, so the out-of-plane values fall back on
    // the in-plane ones and must agree to the bit.
    EXPECT_EQ(r.bucklingOut, r.bucklingIn);
}

// By hand: r = √(1.297e-5/4.03e-3) = 0.056731 m, Lc/r = 88.136 < 4.71·√(2.1e8/355e3) = 114.56,
// Fe = π²·2.1e8/88.136² = 266817, Fcr = 0.658^(355e3/266817)·355e3 = 203413,
// phi·Pn = 0.9·203413·4.03e-3 = 737.8 kN; tension 0.9·355e3·4.03e-3 = 1287.6 kN.
TEST(DesignChecks, AiscResistancesOfOneMemberByHand)
{
    std::string text = OneMember;
    // The first 8 characters are "code EC3"; only the code changes, so both hand calculations
    // concern the same member.
    text.replace(0, 8, "code AISC");
    const design::Resistance r = design::Resist(Read(text), OneMemberTruss(), 0);
    EXPECT_NEAR(r.tension, 1287.585, 1e-9);
    // Under AISC this field holds Lc/r, where under EC3 it holds lambda-bar.
    EXPECT_NEAR(r.slendernessIn, 88.136, 1e-3);
    EXPECT_NEAR(r.bucklingIn, 737.8, 0.05);
}

TEST(DesignChecks, AMemberThatJustPassesAndItsTwinThatJustFails)
{
    const design::DesignFile d = Read(OneMember);
    const design::Truss t = OneMemberTruss();
    // The load is scaled from the computed resistance, not the hand value, so 0.1 % either side of
    // it tests the comparison alone, free of rounding in the hand calculation.
    const double Nb = design::Resist(d, t, 0).bucklingIn;
    const design::DesignResult pass = design::Check(d, t, {Fixed("ULS", -0.999 * Nb)});
    EXPECT_TRUE(pass.members[0].ok);
    EXPECT_FALSE(pass.fails());
    EXPECT_EQ(pass.members[0].mode, design::Mode::BucklingIn);
    EXPECT_NEAR(pass.members[0].utilisation, 0.999, 1e-12);
    const design::DesignResult fail = design::Check(d, t, {Fixed("ULS", -1.001 * Nb)});
    EXPECT_FALSE(fail.members[0].ok);
    // Checking one member by itself must give the same bits as checking the whole truss.
    EXPECT_EQ(design::CheckMember(d, t, 0, {Fixed("ULS", -1.001 * Nb)}).utilisation,
              fail.members[0].utilisation);
    EXPECT_TRUE(fail.fails());
    EXPECT_EQ(fail.failing, std::vector<int>{0});
}

TEST(DesignChecks, TheGoverningEndOfEveryRangeAndItsLoading)
{
    const design::DesignFile d = Read(OneMember);
    const design::Truss t = OneMemberTruss();
    // 700 in tension is 0.49 of N_t; 500 in compression is 0.62 of N_b: compression governs.
    const design::Loading moving{"train", {{-500, 700}}, {{0, 0}, {0, 0}}};
    const design::DesignResult r = design::Check(d, t, {Fixed("dead", 600), moving});
    EXPECT_EQ(r.members[0].by, "train");
    EXPECT_EQ(r.members[0].force, -500);
    // `over` names the loadings the check ran over, in the order given; it does not mean
    // overstressed, as neither loading here reaches a resistance.
    EXPECT_EQ(r.over, (std::vector<std::string>{"dead", "train"}));
    const design::DesignResult tension = design::Check(d, t, {Fixed("dead", 600)});
    EXPECT_EQ(tension.members[0].mode, design::Mode::Tension);
    EXPECT_NEAR(tension.members[0].utilisation, 600 / 1430.65, 1e-12);
}

// The 5 m member's r is 0.056731 m: Lc/r = 200 at k = 2.2693, L/r = 300 at Lout = 17.019.
TEST(DesignChecks, AiscSlendernessNotesAndTheirTwins)
{
    std::string text = OneMember;
    text.replace(0, 8, "code AISC");
    const design::Truss t = OneMemberTruss();
    // Swaps the last record of the file for a members line with the extra keys, then returns the
    // note for one force. The sign of the force picks the limit: 200 on Lc/r in compression, 300
    // on L/r in tension.
    const auto note = [&](const char* keys, double force) {
        const design::DesignFile d =
            Read(text.substr(0, text.rfind("members")) + "members 0 CHS168.3x8 " + keys + "\n");
        return design::Check(d, t, {Fixed("ULS", force)}).members[0].note;
    };
    // k = 2.26 gives 2.26·5/0.056731 = 199.2, just under 200; 2.28 gives 200.9.
    EXPECT_EQ(note("k=2.26", -1), "");
    EXPECT_NE(note("k=2.28", -1).find("Lc/r 200.9"), std::string::npos) << note("k=2.28", -1);
    EXPECT_EQ(note("k=2.28", 1), ""); // in tension the unbraced length counts, 5 m
    // 17/0.056731 = 299.7 stays under 300, while 17.05 gives 300.5.
    EXPECT_EQ(note("Lout=17", 1), "");
    EXPECT_NE(note("Lout=17.05", 1).find("L/r 300.5"), std::string::npos) << note("Lout=17.05", 1);
}

TEST(DesignChecks, TheStiffnessWarningAndItsTwin)
{
    const design::DesignFile d = Read(OneMember);
    design::Truss t = OneMemberTruss();
    // The twins stand either side of a 0.1 % difference between the truss's EA and the design
    // file's E·A: 0.09 % is silent, 0.11 % warns.
    t.members[0].EA = 2.1e8 * 4.03e-3 * 1.0009;
    EXPECT_TRUE(design::Check(d, t, {Fixed("ULS", 1)}).warnings.empty());
    t.members[0].EA = 2.1e8 * 4.03e-3 * 1.0011;
    const auto warnings = design::Check(d, t, {Fixed("ULS", 1)}).warnings;
    ASSERT_EQ(warnings.size(), 1U);
    EXPECT_NE(warnings[0].find("member 0"), std::string::npos) << warnings[0];
    // 846300 is E·A from the design file, not the altered EA of the truss.
    EXPECT_NE(warnings[0].find("846300"), std::string::npos) << warnings[0];
}

TEST(DesignChecks, DeflectionAgainstSpanOverN)
{
    design::DesignFile d = Read(std::string(OneMember) + "deflection SLS span/300\n");
    design::Truss t = OneMemberTruss();
    const double limit = 5.0 / 300;
    // Node 1 moves between −0.99 and +0.5 of the limit. The end larger in magnitude governs, and
    // it is reported with its sign.
    design::Loading sls{"SLS", {{1, 1}}, {{0, 0}, {-0.99 * limit, 0.5 * limit}}};
    design::DesignResult r = design::Check(d, t, {Fixed("ULS", 1), sls});
    ASSERT_EQ(r.deflections.size(), 1U);
    EXPECT_EQ(r.deflections[0].limit, limit);
    EXPECT_EQ(r.deflections[0].node, 1);
    EXPECT_EQ(r.deflections[0].displacement, -0.99 * limit);
    EXPECT_TRUE(r.deflections[0].ok);
    sls.uy[1].max = 1.01 * limit; // upwards counts as well
    // The member force of 1 is far below any resistance, so fails() is true here through the
    // deflection alone.
    r = design::Check(d, t, {sls});
    EXPECT_FALSE(r.deflections[0].ok);
    EXPECT_TRUE(r.fails());
}

TEST(DesignChecks, SelfWeightHalfToEachEnd)
{
    const std::vector<double> w = design::SelfWeight(Read(OneMember), OneMemberTruss());
    // Density·A·L is 78.5·4.03e-3·5 = 1.58 kN, so each end takes 0.79 kN, negative because it acts
    // downwards.
    const double half = 0.5 * 78.5 * 4.03e-3 * 5;
    EXPECT_EQ(w, (std::vector<double>{-half, -half}));
    // Density is optional when the file is read, as the materials without it further down show;
    // only SelfWeight insists on it.
    std::string noDensity = OneMember;
    noDensity.replace(noDensity.find(" density=78.5"), 13, "");
    EXPECT_THROW(design::SelfWeight(Read(noDensity), OneMemberTruss()), design::BadDesign);
}

// Each fault, with the line and the words the message must hold.
struct BadCase {
    const char* text;
    // Matched as a part of the full message, so the file name in front is checked separately.
    const char* message;
};
const BadCase BadFiles[] = {
    {"colour red\n", "line 1: unknown record \"colour\""},
    {"code BS5950\n", "line 1: unknown code \"BS5950\""},
    {"code EC3\ncode AISC\n", "line 2: code is given twice"},
    {"material S E=2e8 fy=3e5 G=8e7\n", "line 1: material: unknown key \"G\""},
    {"material S E=2e8\n", "line 1: material: fy is missing"},
    {"material S E=-2e8 fy=3e5\n", "line 1: E: \"-2e8\" is not a positive finite number"},
    {"material S E=inf fy=3e5\n", "line 1: E: \"inf\" is not a positive finite number"},
    {"material S E=2e8 fy=0\n", "line 1: fy: \"0\" is not a positive finite number"},
    {"material S E=2e8 fy=3e5\nsection P A=1e-3 I=1e-6 material=T curve=a\n",
     "line 2: unknown material \"T\""},
    {"material S E=2e8 fy=3e5\nsection P A=1e-3 I=1e-6 material=S curve=e\n",
     "line 2: unknown curve \"e\""},
    {"material S E=2e8 fy=3e5\nsection P A=1e-3 I=1e-6 material=S curve=a\nmembers 0-2 P\n",
     "line 3: member 2 is not in the truss"},
    {"material S E=2e8 fy=3e5\nsection P A=1e-3 I=1e-6 material=S curve=a\nmembers 0-1 P\n"
     "members 1 P\n",
     "line 4: member 1 is given a section twice (line 3 and this one)"},
    {"material S E=2e8 fy=3e5\nsection P A=1e-3 I=1e-6 material=S curve=a\nmembers 0 P\n",
     "member 1 has no section"},
    {"material S E=2e8 fy=3e5\nsection P A=1e-3 I=1e-6 material=S\nmembers 0-1 P\n",
     "line 3: section P has no buckling curve"},
    {"material S E=2e8 fy=3e5\nsection P A=1e-3 I=1e-6 material=S curve=a\nmembers 0-1 Q\n",
     "line 3: unknown section \"Q\""},
    {"material S E=2e8 fy=3e5\nsection P A=1e-3 I=1e-6 material=S curve=a\nmembers 0,x P\n",
     "line 3: members: \"0,x\" is not a list of member numbers"},
    {"deflection SLS span/0\n", "line 1: deflection: \"0\" is not a positive finite number"},
    {"gamma_M0 nan\n", "line 1: gamma_M0: \"nan\" is not a positive finite number"},
};

TEST(DesignFile, EachFaultNamesTheFileAndTheLine)
{
    for (const BadCase& bad : BadFiles) {
        try {
            // With two members in the truss, numbers 0 and 1 exist: "0-2" trips on member 2, and
            // "members 0 P" leaves member 1 without a section, a fault that belongs to no single
            // line.
            Read(bad.text, 2);
            ADD_FAILURE() << "no fault found in\n" << bad.text;
        } catch (const design::BadDesign& e) {
            const std::string what = e.what();
            // rfind from position 0 can match only at the start, so this asks whether the message
            // begins with the file name.
            EXPECT_EQ(what.rfind("design.txt: ", 0), 0U) << what;
            EXPECT_NE(what.find(bad.message), std::string::npos) << what;
        }
    }
}

TEST(DesignFile, RecordsCommentsAndDefaults)
{
    // The section has no curve, which is accepted under AISC; the table above has the same
    // omission refused in a file that names no code.
    const design::DesignFile d =
        Read("# a roof\n\ncode AISC   # LRFD\nmaterial A500 E=29000 fy=46\n"
             "section HSS A=2.5 I=4 Iout=6 material=A500\n"
             "members 2-0 HSS k=0.9 Lout=120\ndeflection SLS 0.5\n",
             3);
    EXPECT_EQ(d.code, Code::AISC);
    EXPECT_EQ(d.sections[0].Iout, 6);
    // The range 2-0 runs backwards and still covers member 1, which takes the keys of its record.
    EXPECT_EQ(d.members[1].k, 0.9);
    EXPECT_EQ(d.members[1].Lout, 120);
    // Comment lines and blank lines count, so the line numbers are those an editor shows.
    EXPECT_EQ(d.members[2].line, 6);
    EXPECT_EQ(d.deflections[0].limit, 0.5);
    EXPECT_FALSE(d.deflections[0].perSpan);
    // Reading cannot tell whether a deflection record names a real loading; CheckNames compares
    // the names afterwards, and here SLS is absent from the first list.
    EXPECT_THROW(design::CheckNames(d, {"ULS"}), design::BadDesign);
    EXPECT_NO_THROW(design::CheckNames(d, {"ULS", "SLS"}));
}

} // namespace
