// Sizing's rounds on a bar whose force follows its stiffness as a fake solve makes it, and the
// units a design file declares, converted.
#include "sizing.h"
#include "units.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// One bar of length 2 on two nodes, in tension, and a catalogue of three sections of A 1, 2
// and 3 (E 1, fy 1): a section passes while the force is at most its A.
struct Bar {
    // `candidates` holds indices into `design.sections`, not sections, so it is only of use
    // together with this `design`.
    design::DesignFile design;
    design::Truss truss;
    std::vector<int> candidates;

    Bar()
    {
        std::istringstream file("code EC3\nsize 0 bar\n");
        design = design::ReadDesign(file, "design.txt", 1);
        // The sections are listed as C, A, B on purpose: a list merely kept in file order would
        // not pass CandidatesLightestFirst.
        std::istringstream catalogue("material M E=1 fy=1 density=0.5\n"
                                     "section C A=3 I=1 material=M curve=a\n"
                                     "section A A=1 I=1 material=M curve=a\n"
                                     "section B A=2 I=1 material=M curve=a\n");
        // The catalogue is added to a design already read, so the design file has to come first.
        candidates = design::AddCatalogue(design, design::ReadDesign(catalogue, "cat.txt", 0));
        // The member's length of 2 is given separately from the coordinates and has to agree with
        // them: the nodes lie at x = 0 and x = 2.
        truss.nodes = {{0, 0, true}, {2, 0, true}};
        truss.members = {{{0, 1}, 2, 1}};
    }
};

// A single loading whose force range has both ends equal, so the bar sees exactly `force`. The
// zero pairs are one for each of the two nodes.
std::vector<design::Loading> Tension(double force)
{
    return {{"ULS", {{force, force}}, {{0, 0}, {0, 0}}}};
}

// Looks the section up through the member in `design`, which shows that Size writes its choice
// into the design it is handed.
std::string SectionOf(const Bar& bar)
{
    return bar.design.sections[static_cast<size_t>(bar.design.members[0].section)].name;
}

TEST(Sizing, CandidatesLightestFirst)
{
    const Bar bar;
    std::vector<std::string> names;
    for (const int c : bar.candidates)
        names.push_back(bar.design.sections[static_cast<size_t>(c)].name);
    EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "C"}));
}

TEST(Sizing, ForcesThatDoNotFollowStiffnessSettleInOneRound)
{
    Bar bar;
    int solves = 0;
    // A holds 1, less than 1.5, so B is chosen at 1.5 / 2 = 0.75. The solve ignores the rigidities
    // and returns 1.5 again, which confirms B: one round, one solve.
    const design::Sizing s = design::Size(bar.design, bar.truss, bar.candidates, Tension(1.5),
                                          [&solves](const std::vector<double>& /*EA*/) {
                                              solves++;
                                              return Tension(1.5);
                                          });
    EXPECT_TRUE(s.settled);
    EXPECT_EQ(s.rounds, 1);
    EXPECT_EQ(solves, 1);
    EXPECT_EQ(SectionOf(bar), "B");
    EXPECT_EQ(s.groups[0].utilisation, 0.75);
    EXPECT_EQ(s.groups[0].weight, 0.5 * 2 * 2); // density·A·L
    // The rigidity is that of the chosen section, E·A = 1 · 2.
    EXPECT_EQ(s.EA, std::vector<double>{2});
}

TEST(Sizing, ACycleIsSaidAndTheLastPassingDesignGiven)
{
    // EA 2 draws 2.5, which B cannot carry; EA 3 draws 1.5, which both B and C carry: B, C, B...
    Bar bar;
    // The starting 1.5 picks B. The first solve, at EA 2, gives 2.5 and moves the choice to C; the
    // second, at EA 3, gives 1.5 and would bring B back, which has been tried already. That makes
    // two rounds. The threshold of 2.5 on EA only has to lie between the 2 of B and the 3 of C.
    const design::Sizing s = design::Size(
        bar.design, bar.truss, bar.candidates, Tension(1.5),
        [](const std::vector<double>& EA) { return Tension(EA[0] < 2.5 ? 2.5 : 1.5); });
    EXPECT_FALSE(s.settled);
    EXPECT_TRUE(s.cycled);
    EXPECT_EQ(s.rounds, 2);
    EXPECT_EQ(SectionOf(bar), "C"); // B failed under its own forces, C passed under its own
    EXPECT_EQ(s.groups[0].utilisation, 0.5);
    // The loadings returned belong to the design returned: 1.5 is the force C draws, not the 2.5
    // that B drew, and 1.5 / 3 gives the 0.5 above.
    EXPECT_EQ(s.loadings[0].force[0].max, 1.5);
}

TEST(Sizing, NoSectionSatisfiesGivesTheBestUtilisation)
{
    Bar bar;
    // Under 6 the sections A, B and C come to utilisations of 6, 3 and 2. None passes, so the
    // lowest is reported and the group is marked as not satisfied.
    const design::Sizing s =
        design::Size(bar.design, bar.truss, bar.candidates, Tension(6),
                     [](const std::vector<double>& /*EA*/) { return Tension(6); });
    EXPECT_FALSE(s.groups[0].satisfied);
    EXPECT_EQ(SectionOf(bar), "C");
    EXPECT_EQ(s.groups[0].utilisation, 2);
}

TEST(Units, ConvertedIntoTheInputsUnits)
{
    // `declared` is the pair of units in the file, `force` and `length` the units converted into;
    // the `to` fields are the values expected afterwards.
    struct Row {
        const char* declared;
        const char* force;
        const char* length;
        double E, A, I, density, Lout; // the file's numbers
        double toE, toA, toI, toDensity, toLout;
    };
    const Row rows[] = {
        {"N,mm", "kN", "m", 210000, 4030, 1.297e7, 7.85e-5, 5000, 2.1e8, 4.03e-3, 1.297e-5, 78.5,
         5},
        // 29000 ksi is 199.95 GPa; a square inch 645.16 mm²; a kip per cubic inch
        // 4448.22 N / 16387.06 mm³; a foot 0.3048 m.
        {"kip,in", "N", "mm", 29000, 1, 1, 1, 12, 199947.9615, 645.16, 416231.4256, 0.2714471,
         304.8},
        {"kN,m", "MN", "cm", 1e6, 1e4, 1e8, 1e6, 100, 1e-1, 1e8, 1e16, 1e-3, 1e4},
        {"lbf,ft", "lbf", "in", 144, 1, 1, 1728, 1, 1, 144, 20736, 1, 12},
    };
    for (const Row& r : rows) {
        std::ostringstream text;
        // The units record is written first because the reader refuses it anywhere later. The
        // numbers in the rows have at most six significant digits, so the stream's default
        // precision writes them without loss.
        text << "units " << r.declared << "\nmaterial M E=" << r.E << " fy=1 density=" << r.density
             << "\nsection S A=" << r.A << " I=" << r.I
             << " material=M curve=a\nmembers 0 S Lout=" << r.Lout << "\n";
        std::istringstream in(text.str());
        design::DesignFile d = design::ReadDesign(in, "d.txt", 1);
        design::ConvertUnits(d, r.force, r.length);
        // Ratios are compared with 1 so that the tolerance is relative, as the expected values run
        // from 1e-3 to 1e16. The tolerances follow the digits given in the table: density has the
        // loosest because 0.2714471 carries only seven.
        EXPECT_NEAR(d.materials[0].E / r.toE, 1, 1e-9) << r.declared;
        EXPECT_NEAR(d.sections[0].A / r.toA, 1, 1e-12) << r.declared;
        EXPECT_NEAR(d.sections[0].I / r.toI, 1, 1e-9) << r.declared;
        // The section record gives no separate value for Iout, so it must come out equal to the
        // converted I.
        EXPECT_NEAR(d.sections[0].Iout / r.toI, 1, 1e-9) << r.declared;
        EXPECT_NEAR(d.materials[0].density / r.toDensity, 1, 1e-6) << r.declared;
        EXPECT_NEAR(d.members[0].Lout / r.toLout, 1, 1e-12) << r.declared;
    }
}

TEST(Units, UnknownOrMisplacedIsAFaultNamingTheLine)
{
    const std::pair<const char*, const char*> faults[] = {
        {"units N,yd\n", "d.txt: line 1: units: unknown length unit \"yd\" (mm, cm, m, in or ft)"},
        {"# a comment\nunits kgf,m\n",
         "d.txt: line 2: units: unknown force unit \"kgf\" (N, kN, MN, lbf or kip)"},
        {"code EC3\nunits N,m\n", "d.txt: line 2: units: must be the first record"},
        {"units N\n", "d.txt: line 1: units: \"N\" is not FORCE,LENGTH"},
    };
    for (const auto& [text, message] : faults) {
        // The same valid records follow each faulty opening, so the units line is the only thing
        // left to complain about.
        std::istringstream in(std::string(text) + "material M E=1 fy=1\nsection S A=1 I=1 "
                                                  "material=M curve=a\nmembers 0 S\n");
        // Reading and converting share one try block, so the test does not depend on which of them
        // reports the fault. Reaching ADD_FAILURE means that neither did.
        try {
            design::DesignFile d = design::ReadDesign(in, "d.txt", 1);
            design::ConvertUnits(d, "kN", "m");
            ADD_FAILURE() << text;
        } catch (const design::BadDesign& e) {
            // `message` is a C string; making one side a std::string compares the text instead of
            // two pointers.
            EXPECT_EQ(std::string(e.what()), message);
        }
    }
}

} // namespace
