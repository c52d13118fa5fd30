// The shipped examples: their tensions as committed, and a few of them checked by hand.
#include "harness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Hands over the four input files alone; the expected tensions stay behind in the example's
// folder.
Outcome RunExample(const std::string& name)
{
    return RunTruss(InputFiles((fs::path(EXAMPLES_DIR) / name).string()));
}

TEST(Examples, GiveTheirCommittedTensionsWithoutWarnings)
{
    // Counted because a loop over a folder without examples would pass without checking anything.
    int seen = 0;
    for (const auto& entry : fs::directory_iterator(EXAMPLES_DIR)) {
        if (!fs::exists(entry.path() / "members.txt"))
            continue;
        const Outcome o = RunExample(entry.path().filename());
        EXPECT_EQ(o.status, 0) << entry.path();
        EXPECT_EQ(o.err, "") << entry.path();
        EXPECT_EQ(o.tensions, Slurp(entry.path() / "expected-MemberTensions.txt")) << entry.path();
        seen++;
    }
    EXPECT_GE(seen, 3);
}

// A member force worked out by hand, positive in tension; how names the section or joint used and
// is printed when the check fails.
struct HandValue {
    const char* example;
    int member;
    double force;
    const char* how;
};

void PrintTo(const HandValue& c, std::ostream* os) { *os << c.example << " " << c.member; }

class HandChecked : public testing::TestWithParam<HandValue> {};

TEST_P(HandChecked, MemberForceMatches)
{
    const Outcome o = RunExample(GetParam().example);
    const std::vector<std::string> lines = Lines(o.tensions);
    // Stops the test before the indexing below could run past the end of a short or empty output.
    ASSERT_LT(GetParam().member, static_cast<int>(lines.size()));
    std::istringstream line(lines[GetParam().member]);
    int index;
    double force;
    line >> index >> force;
    EXPECT_EQ(index, GetParam().member);
    // The file gives six significant digits, so rounding alone can shift a value by up to 5e-6 of
    // itself. An expected force of 0 makes the tolerance 0 too, so the file must then hold exactly
    // zero.
    EXPECT_NEAR(force, GetParam().force, 5e-6 * std::fabs(GetParam().force)) << GetParam().how;
}

// Lengths of slopes: a rafter rising 1 in 2 gives sqrt(1 + 4), a diagonal 3 m high over 2 m gives
// sqrt(4 + 9).
const double s5 = std::sqrt(5.0), s13 = std::sqrt(13.0);

INSTANTIATE_TEST_SUITE_P(
    Examples, HandChecked,
    testing::Values(
        // Warren bridge: R = 0.5 MN at each end, 0.2 MN at the inner bottom nodes, depth 3 m.
        HandValue{"warren-bridge", 2, (0.5 * 10 - 0.2 * 6 - 0.2 * 2) / 3,
                  "bottom chord 8-12 m: moments about the top node at 10 m"},
        HandValue{"warren-bridge", 8, -(0.5 * 12 - 0.2 * 8 - 0.2 * 4) / 3,
                  "top chord 10-14 m: moments about the bottom node at 12 m"},
        HandValue{"warren-bridge", 15, -(0.5 - 0.4) * s13 / 3,
                  "diagonal in the 8-12 m panel: shear"},
        // Howe roof: R = 2.7 kN, 1.8 kN at the three top nodes, slope 1 in 2.
        HandValue{"howe-roof", 4, -2.7 * s5, "rafter at the support: vertical equilibrium"},
        HandValue{"howe-roof", 1, 2.7 * 3 / 1.5, "tie 3-6 m: moments about the node above 3 m"},
        HandValue{"howe-roof", 9, 1.8, "king post: vertical equilibrium at the apex"},
        HandValue{"howe-roof", 8, 0, "vertical at 3 m: no load at its bottom node"},
        // Foam cantilever: loads 0.05 N at 0.5, 1, 1.5 m on top and 0.1 N at the 2 m tip.
        HandValue{"foam-cantilever", 0, -(0.05 * 0.5 + 0.05 * 1 + 0.05 * 1.5 + 0.1 * 2) / 0.4,
                  "bottom chord at the wall: moments about the top wall node"},
        HandValue{"foam-cantilever", 10, -0.05, "vertical at 1.5 m: vertical equilibrium on top"}),
    [](const auto& info) {
        // gtest takes letters, digits and underscores in these names and needs each one to be
        // unique, so the member number is added and warren-bridge with 2 becomes warren_bridge_2.
        std::string name =
            info.param.example + std::string("_") + std::to_string(info.param.member);
        for (char& c : name)
            if (c == '-')
                c = '_';
        return name;
    });

} // namespace
