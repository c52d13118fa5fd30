// Whole runs: the warnings of an analysis that cannot be trusted, and output files that fail.
#include "harness.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>

namespace {

// The lines that follow a singular K whose inversion met a zero pivot.
std::string Mechanism(const std::string& motion)
{
    return W + "the structure is a mechanism: " + motion +
           "; its displacements and tensions are not valid\n";
}
// Names members 0, 1 and 2 outright because each warning case below has exactly three members. A
// case with another member count would need its own text.
const std::string NotFinite = W + "MemberTensions.txt: the tensions of members 0, 1 and 2 are not "
                                  "finite numbers\n";
// The node list is passed as ready-made words, since the cases have three or four nodes and the
// message joins the last number with "and".
std::string NotFiniteNodes(const char* nodes)
{
    return W + "structure.dxf: the deflected positions of nodes " + nodes + " are not finite\n";
}

TEST(Run, SoundStructureGetsNoWarning)
{
    const Outcome o = RunTruss(Triangle());
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.out, Closing);
    EXPECT_EQ(o.err, "");
    // One line of tensions for each of the triangle's three members.
    EXPECT_EQ(Lines(o.tensions).size(), 3u);
}

// `err` is the whole of standard error, so its parts must be joined in the order the program
// prints them. `nodes` only feeds the expected length of the drawing, and a case with a fourth
// node has to set it.
struct WarningCase {
    const char* name;
    Files files;
    std::string err;
    int nodes = 3;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type. A failing case is then shown by its name instead of a dump of its bytes.
void PrintTo(const WarningCase& c, std::ostream* os) { *os << c.name; }

class Unsound : public testing::TestWithParam<WarningCase> {};

// The files and the closing line stay as they are; standard error says why the numbers are
// not to be trusted.
TEST_P(Unsound, IsWarnedAboutAndStillWritten)
{
    const Outcome o = RunTruss(GetParam().files);
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.out, Closing);
    EXPECT_EQ(o.err, GetParam().err);
    EXPECT_EQ(Lines(o.tensions).size(), 3u);
    // Three members, three nodes and one load line give 8 + 126 + 114 + 14 = 262 lines; a fourth
    // node makes it 300. The 3 and the 1 are fixed here, so a new case must keep three members and
    // a single load.
    EXPECT_EQ(Lines(o.dxf).size(), DxfLineCount(3, GetParam().nodes, 1));
}

// Each case breaks the structure in its own way: node 2 laid on node 0, a node that no bar
// reaches, bars in one line loaded across it, and a square that folds. Where a single dof has no
// stiffness, the warning about that node comes before the one about the mechanism; the folding
// square gets only the latter. The closing lambda turns the case name into the test name, so names
// must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Run, Unsound,
    testing::Values(
        WarningCase{"zeroLengthMember", With(Triangle(), "nodes.txt", "2\n0 0 0\n1 4 0\n2 0 0\n"),
                    W +
                        "member 2 has zero length (nodes 2 and 0 coincide); its stiffness and "
                        "tension are not numbers\n" +
                        NotFinite + NotFiniteNodes("0, 1 and 2")},
        WarningCase{"nodeHeldByNothing",
                    {{"members.txt", "2\n0 0 1 1000\n1 1 2 1000\n2 0 2 1000\n"},
                     {"nodes.txt", "3\n0 0 0\n1 4 0\n2 2 3\n3 9 9\n"},
                     {"loads.txt", "2 1 -10\n-1\n"},
                     {"supports.txt", "0 0\n0 1\n1 1\n-1\n"}},
                    W + "node 3 is held by no member in the x direction and has no support\n" + W +
                        "node 3 is held by no member in the y direction and has no support\n" +
                        Mechanism("node 3 can move in x (and 1 other degree of freedom with it)") +
                        NotFinite + NotFiniteNodes("0, 1, 2 and 3"),
                    4},
        WarningCase{"collinearBarsUnderCrossLoad",
                    {{"members.txt", "2\n0 0 1 1000\n1 1 2 1000\n2 2 3 1000\n"},
                     {"nodes.txt", "3\n0 0 0\n1 1 0\n2 2 0\n3 3 0\n"},
                     {"loads.txt", "1 1 -10\n-1\n"},
                     {"supports.txt", "0 0 0 1 3 0 3 1 -1\n"}},
                    W + "node 1 is held by no member in the y direction and has no support\n" + W +
                        "node 2 is held by no member in the y direction and has no support\n" +
                        Mechanism("node 1 can move in y") + NotFinite +
                        NotFiniteNodes("0, 1, 2 and 3"),
                    4},
        // A square without a diagonal folds: every dof is stiff alone, the whole is not.
        WarningCase{"mechanism",
                    {{"members.txt", "2\n0 0 1 1000\n1 1 2 1000\n2 2 3 1000\n"},
                     {"nodes.txt", "3\n0 0 0\n1 0 2\n2 2 2\n3 2 0\n"},
                     {"loads.txt", "2 0 5\n-1\n"},
                     {"supports.txt", "0 0 0 1 3 0 3 1 -1\n"}},
                    Mechanism("node 1 can move in x (and 1 other degree of freedom with it)") +
                        NotFinite + NotFiniteNodes("0, 1, 2 and 3"),
                    4}),
    [](const auto& info) { return info.param.name; });

// `prepare` is a shell command that puts an obstacle where an output file should go; `err` is the
// exact message expected for it.
struct OutputCase {
    const char* name;
    std::string prepare;
    std::string err;
};

void PrintTo(const OutputCase& c, std::ostream* os) { *os << c.name; }

class OutputFailure : public testing::TestWithParam<OutputCase> {};

TEST_P(OutputFailure, IsAnErrorWithoutTheClosingLine)
{
    const Outcome o = RunTruss(Triangle(), GetParam().prepare);
    // Status and standard output are checked together: a run that lost a file must not print the
    // line that marks a completed run.
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, GetParam().err);
}

// The two kinds of obstacle fail at different moments. A folder of the file's name makes opening
// it fail, hence "cannot be created". A link to /dev/full opens normally and refuses the data with
// "No space left on device", hence "cannot be written".
INSTANTIATE_TEST_SUITE_P(
    Run, OutputFailure,
    testing::Values(
        OutputCase{"drawingIsAFolder", "mkdir structure.dxf",
                   "planetruss: structure.dxf: cannot be created: Is a directory\n"},
        OutputCase{"tensionsIsAFolder", "mkdir MemberTensions.txt",
                   "planetruss: MemberTensions.txt: cannot be created: Is a directory\n"},
        OutputCase{"drawingOnAFullDisk", "ln -s /dev/full structure.dxf",
                   "planetruss: structure.dxf: cannot be written: No space left on device\n"}),
    [](const auto& info) { return info.param.name; });

// Standard output on a full device: the line that ends the run is lost, and the run says so.
TEST(Run, StandardOutputThatCannotBeWrittenIsAnError)
{
    // Two ways for a run to end on standard output: the closing line of a sound run, and the "Too
    // many members" message that a count of 200 brings. Losing either must give status 1.
    for (const Files& files : {Triangle(), With(Triangle(), "members.txt", "200\n")}) {
        const std::string dir = ScratchPath("full-device");
        // Both passes use the same folder, so it is emptied first; otherwise the second would
        // start among the first one's outputs.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directory(dir);
        // Each stream is a temporary that closes at the end of its statement, so the inputs are
        // flushed to disk before the program starts.
        for (const auto& [name, text] : files)
            std::ofstream(std::filesystem::path(dir) / name) << text;
        // The command is built by hand so that standard output can go to /dev/full. PLANETRUSS_BIN
        // is a string literal joined to its neighbours by the compiler, and the single quotes keep
        // paths with spaces whole. Because of the `cd`, `err` lands in the scratch folder.
        const std::string cmd = "cd '" + dir + "' && '" PLANETRUSS_BIN "' > /dev/full 2> err";
        const int raw = std::system(cmd.c_str());
        // std::system returns a wait status, not an exit code. WEXITSTATUS has a meaning only once
        // WIFEXITED holds, so the order of the two tests matters.
        EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 1) << raw;
        EXPECT_EQ(Slurp(dir + "/err"),
                  "planetruss: standard output: cannot be written: No space left on device\n");
    }
}

TEST(Run, EarlierOutputsAreGoneAtOnce)
{
    // The doubled backslash leaves `\n` for the shell's printf to turn into a line break.
    const std::string stale = "printf 'stale\\n' > MemberTensions.txt && "
                              "printf 'stale\\n' > structure.dxf";
    // Three endings are tried over the same stale files: a full run that replaces them, a stop at
    // the member limit, and an input error. In the last two nothing new is written, so empty
    // contents show that the old results were cleared rather than left to pass for new ones.
    const Outcome full = RunTruss(Triangle(), stale);
    EXPECT_EQ(full.tensions.find("stale"), std::string::npos);
    EXPECT_EQ(full.dxf.find("stale"), std::string::npos);
    const Outcome limit = RunTruss(With(Triangle(), "members.txt", "200\n"), stale);
    EXPECT_EQ(limit.out, "Too many members\n");
    EXPECT_EQ(limit.tensions, "");
    EXPECT_EQ(limit.dxf, "");
    // "x" is not a number, so this run ends as an input error with status 1.
    const Outcome error = RunTruss(With(Triangle(), "loads.txt", "x"), stale);
    EXPECT_EQ(error.status, 1);
    EXPECT_EQ(error.tensions, "");
    EXPECT_EQ(error.dxf, "");
}

} // namespace
