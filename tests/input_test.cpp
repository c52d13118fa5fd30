// The input stage end to end: count limits, where records go, and what bad input gets.
#include "harness.h"
#include "input.h"
#include "model.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <string>
#include <vector>

namespace {

// `count` bars from node 0 to node 1 (all in the slots their numbers name).
std::string Bars(int count)
{
    // The files announce the last index, not the count, so 200 bars start with 199.
    std::string s = std::to_string(count - 1) + "\n";
    for (int m = 0; m < count; m++)
        s += std::to_string(m) + " 0 1 1000\n";
    return s;
}

std::string Points(int count)
{
    std::string s = std::to_string(count - 1) + "\n";
    for (int n = 0; n < count; n++)
        s += std::to_string(n) + " " + std::to_string(n) + " 0\n";
    return s;
}

// One input and the exact text expected on standard output: the closing line for a complete run,
// the limit's message for a stopped one.
struct LimitCase {
    const char* name;
    Files files;
    std::string out;
};

// gtest finds this function by its name and prints a case through it, where it would otherwise
// dump the struct's bytes.
void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }

class CountLimit : public testing::TestWithParam<LimitCase> {};

// A count over the limit gives a message on standard output and still exit status 0, unlike the
// errors of BadInput, which go to standard error with status 1.
TEST_P(CountLimit, EndsWithItsMessageOrRuns)
{
    const Outcome o = RunTruss(GetParam().files);
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.out, GetParam().out);
    // Both output files are there after a stop at a limit too, but empty.
    ASSERT_TRUE(o.tensionsExist);
    ASSERT_TRUE(o.dxfExists);
    if (GetParam().out != Closing) {
        EXPECT_EQ(o.err, "");
        EXPECT_EQ(o.tensions, "");
        EXPECT_EQ(o.dxf, "");
    }
}

// There is no members.txt here: each case that starts from this map adds its own. The supports
// hold both nodes in both directions, so bars between them have nothing to move.
const Files TwoNodes = {{"nodes.txt", "1\n0 0 0\n1 1 0\n"},
                        {"loads.txt", "-1\n"},
                        {"supports.txt", "0 0 0 1 1 0 1 1 -1\n"}};

// Each limit is tried on both sides: 200 bars announce last member 199 and run, 201 announce 200
// and stop; 100 nodes announce 99 and run, 101 announce 100 and stop. The junk after 200 and 100
// would be an error if it were read, so the plain message shows that the check comes first.
// -2147483648 is the smallest int, where subtracting one would overflow.
INSTANTIATE_TEST_SUITE_P(
    Input, CountLimit,
    testing::Values(
        LimitCase{"members199", With(TwoNodes, "members.txt", Bars(200)), Closing},
        LimitCase{"members200", With(TwoNodes, "members.txt", Bars(201)), "Too many members\n"},
        // Checked before any record is read, and before any other file is looked at.
        LimitCase{"members200NothingElseRead", {{"members.txt", "200 junk"}}, "Too many members\n"},
        LimitCase{"nodes99",
                  With(With(TwoNodes, "members.txt", "0\n0 0 99 1\n"), "nodes.txt", Points(100)),
                  Closing},
        LimitCase{"nodes100",
                  With(With(TwoNodes, "members.txt", "0\n0 0 1 1\n"), "nodes.txt", Points(101)),
                  "Too many Nodes\n"},
        LimitCase{"nodes100NothingAfterRead",
                  {{"members.txt", "0\n0 0 1 1\n"}, {"nodes.txt", "100 junk"}},
                  "Too many Nodes\n"},
        LimitCase{"negativeCounts",
                  {{"members.txt", "-1\n"},
                   {"nodes.txt", "-7\n"},
                   {"loads.txt", "-1\n"},
                   {"supports.txt", "-1\n"}},
                  Closing},
        LimitCase{"mostNegativeNodeCount",
                  {{"members.txt", "-2147483648\n"},
                   {"nodes.txt", "-2147483648\n"},
                   {"loads.txt", "-1\n"},
                   {"supports.txt", "-1\n"}},
                  Closing}),
    [](const auto& info) { return info.param.name; });

TEST(Input, NegativeCountsGiveEmptyLists)
{
    // The last index is one less than the number of records, so -1 announces none; the run
    // completes quietly and the drawing is its framing alone.
    const Outcome o = RunTruss({{"members.txt", "-1\n"},
                                {"nodes.txt", "-1\n"},
                                {"loads.txt", "-1\n"},
                                {"supports.txt", "-1\n"}});
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(o.tensions, "");
    EXPECT_EQ(o.dxf, "0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nEOF\n");
}

// Records land where their numbers say, whatever their order; later ones replace earlier ones;
// supports clear loads; nothing after a terminator is read.
TEST(Input, RecordsGoWhereTheirNumbersSay)
{
    // Members and nodes are given out of order, and the load on node 2 along x comes first as 1.5
    // and then as 4. The junk words would be errors if they were read as numbers. The supports end
    // with -3, since a list's end is marked by a negative node number and not by -1 in particular.
    const Outcome o = RunTruss({{"members.txt", "1\n1 2 0 5\n0 0 1 7\n"},
                                {"nodes.txt", "2\n2 3 4\n0 0 0\n1 6 0\n"},
                                {"loads.txt", "2 0 1.5\n1 1 -2\n2 0 4\n1 0 9\n-1 junk"},
                                {"supports.txt", "0 0\n0 1\n1 1\n1 0\n-3 junk"}});
    EXPECT_EQ(o.status, 0);
    const std::vector<Record> r = DxfRecords(o.dxf);
    // Two lines a member, two circles a node, two member numbers, three node numbers and one load
    // line: 4 + 6 + 2 + 3 + 1 = 16 records.
    ASSERT_EQ(r.size(), 2 * 2 + 2 * 3 + 2 + 3 + 1u);
    // Member 0 joins node 0 to node 1, member 1 node 2 to node 0.
    EXPECT_EQ(r[0].Number(10), 0);
    EXPECT_EQ(r[0].Number(11), 6);
    // Each member draws its undeflected line and then its deflected one, so member 1 starts at
    // index 2; the circles follow from index 4, which puts node 2's first at 4 + 2 * 2 = 8.
    EXPECT_EQ(r[2].Number(10), 3);
    EXPECT_EQ(r[2].Number(21), 0);
    EXPECT_EQ(r[8].Number(10), 3); // node 2's circle
    EXPECT_EQ(r[8].Number(20), 4);
    // Node 1 is fully held, so its loads are gone; node 2's x load is the later one.
    EXPECT_EQ(r.back().type, "LINE");
    // The line starts at node 2, (3, 4), and ends at x = 3 + 4 = 7. Had the two loads been added,
    // it would end at 8.5.
    EXPECT_EQ(r.back().Number(10), 3);
    EXPECT_EQ(r.back().Number(11), 7);
    EXPECT_EQ(r.back().Number(21), 4);
}

// Whitespace and number spellings that stream extraction accepts change nothing.
TEST(Input, AnyWhitespaceAndNumberSpellingGiveTheSameRun)
{
    const Outcome plain = RunTruss(Triangle());
    // The same triangle with signs, leading zeros, exponents, bare decimal points, tabs and
    // carriage returns, and with records broken across lines. The closing -1 of loads.txt and
    // supports.txt has no newline after it and must still count as the terminator.
    const Outcome messy =
        RunTruss({{"members.txt", "\r\n +2\r\n\r\n0\t0 1\n1000\n1 1 2 1e3\t2\n2\n0 1000.\r\n"},
                  {"nodes.txt", "2 0 00 0. 1 4e0\n+0\n\n2 2. 3.0"},
                  {"loads.txt", "2\n1\n-10.\n\t-1"},
                  {"supports.txt", "0 0 0\n1 +1 1\r\n-1"}});
    EXPECT_EQ(messy.err, "");
    EXPECT_EQ(messy.out, Closing);
    EXPECT_EQ(messy.tensions, plain.tensions);
    EXPECT_EQ(messy.dxf, plain.dxf);
}

TEST(Input, ReadsTheValuesStreamExtractionReads)
{
    const Outcome o = RunTruss(With(Triangle(), "nodes.txt", "2\n0 .5 -0\n1 4. 2e0\n2 +2 3\n"));
    const std::vector<Record> r = DxfRecords(o.dxf);
    // The three members take indices 0 to 5, so node 0's undeflected circle is at 6 and node 1's
    // at 8.
    ASSERT_GE(r.size(), 12u);
    EXPECT_EQ(r[6].Value(10), "0.5");
    // The sign of a negative zero survives both reading and printing.
    EXPECT_EQ(r[6].Value(20), "-0");
    EXPECT_EQ(r[8].Value(10), "4");
    EXPECT_EQ(r[8].Value(20), "2");
}

struct BadCase {
    const char* name;
    Files files;
    // 1 where the run stops with an error, 0 where it warns and completes; the test chooses its
    // checks by this.
    int status;
    std::string err; // the whole of standard error, or a line of it for a warning
};

void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

class BadInput : public testing::TestWithParam<BadCase> {};

// An error must be the last line of standard error and leave standard output and both files empty.
// A warning must appear as given up to its line end, possibly beside others, and the run must
// complete.
TEST_P(BadInput, IsReportedWithTheFileNamed)
{
    const BadCase& c = GetParam();
    const Outcome o = RunTruss(c.files);
    EXPECT_EQ(o.status, c.status);
    // The search for a newline starts before the final one, so it finds the end of the line
    // before. Where there is a single line it gives npos, and npos + 1 wraps to 0, the start of
    // the text.
    if (c.status == 1) {
        // The error is the last line, after any warnings.
        const std::string last = o.err.substr(o.err.rfind('\n', o.err.size() - 2) + 1);
        EXPECT_EQ(last, c.err + "\n") << o.err;
        EXPECT_EQ(o.out, "");
        EXPECT_EQ(o.tensions, "");
        EXPECT_EQ(o.dxf, "");
    } else {
        EXPECT_NE(o.err.find(c.err + "\n"), std::string::npos) << o.err;
        EXPECT_EQ(o.out, Closing);
    }
}

// Starts the error messages below; W has "warning: " after the same word.
const std::string P = "planetruss: ";

// Records are numbered from 1 in the messages, members and nodes from 0. The texts with a NUL byte
// pass their length, 15, because a std::string made from a bare literal would stop at the NUL. In
// longToken, 100 sevens and an x make 101 characters, of which the message shows 40.
// unnamedMemberWithoutNodes gives member 1 twice and member 0 not at all, so member 0 keeps end
// nodes 0, which the empty range 0..-1 does not hold.
INSTANTIATE_TEST_SUITE_P(
    Errors, BadInput,
    testing::Values(
        BadCase{"missingMembers", Without(Triangle(), "members.txt"), 1,
                P + "members.txt: cannot be opened: No such file or directory"},
        BadCase{"missingNodes", Without(Triangle(), "nodes.txt"), 1,
                P + "nodes.txt: cannot be opened: No such file or directory"},
        BadCase{"missingLoads", Without(Triangle(), "loads.txt"), 1,
                P + "loads.txt: cannot be opened: No such file or directory"},
        BadCase{"missingSupports", Without(Triangle(), "supports.txt"), 1,
                P + "supports.txt: cannot be opened: No such file or directory"},
        BadCase{"emptyMembers", With(Triangle(), "members.txt", ""), 1,
                P + "members.txt: last member index: the count is missing: the file holds no "
                    "token"},
        BadCase{"emptyNodes", With(Triangle(), "nodes.txt", " \n"), 1,
                P + "nodes.txt: last node index: the count is missing: the file holds no token"},
        BadCase{
            "longToken",
            With(Triangle(), "nodes.txt", "2\n0 0 0\n1 4 0\n2 " + std::string(100, '7') + "x 3\n"),
            1,
            P + "nodes.txt: node record 3: x coordinate: \"" + std::string(40, '7') +
                "...\" (a token of 101 characters) is not a number"},
        BadCase{"fractionalCount", With(Triangle(), "members.txt", "2.5\n"), 1,
                P + "members.txt: last member index: \"2.5\" is not a whole number"},
        BadCase{"trailingLetter", With(Triangle(), "members.txt", "2\n0 0 2x 1\n"), 1,
                P + "members.txt: member record 1: end 1 node: \"2x\" is not a whole number"},
        BadCase{"intOverflow", With(Triangle(), "members.txt", "2\n0 0 4294967296 1\n"), 1,
                P + "members.txt: member record 1: end 1 node: \"4294967296\" is beyond the "
                    "range of a whole number"},
        BadCase{"realOverflow", With(Triangle(), "members.txt", "2\n0 0 1 1e999\n"), 1,
                P + "members.txt: member record 1: axial rigidity: \"1e999\" is beyond the "
                    "range of a double"},
        BadCase{"comma", With(Triangle(), "nodes.txt", "2\n0 0 0\n1 4 0\n2 4,5 3\n"), 1,
                P + "nodes.txt: node record 3: x coordinate: \"4,5\" is not a number"},
        BadCase{"nan", With(Triangle(), "nodes.txt", "2\n0 nan 0\n1 4 0\n2 2 3\n"), 1,
                P + "nodes.txt: node record 1: x coordinate: \"nan\" is not a finite number"},
        BadCase{"inf", With(Triangle(), "nodes.txt", "2\n0 0 -inf\n1 4 0\n2 2 3\n"), 1,
                P + "nodes.txt: node record 1: y coordinate: \"-inf\" is not a finite number"},
        BadCase{"hex", With(Triangle(), "nodes.txt", "2\n0 0x1p2 0\n1 4 0\n2 2 3\n"), 1,
                P + "nodes.txt: node record 1: x coordinate: \"0x1p2\" is not a number"},
        BadCase{"nulInsideWholeNumber",
                With(Triangle(), "members.txt", std::string("2\n0 0 1\0x 1000\n", 15)), 1,
                P + "members.txt: member record 1: end 1 node: \"1\\x00x\" is not a whole "
                    "number"},
        BadCase{"nulInsideNumber",
                With(Triangle(), "nodes.txt", std::string("2\n0 0 0\n1 4\0 0\n", 15)), 1,
                P + "nodes.txt: node record 2: x coordinate: \"4\\x00\" is not a number"},
        BadCase{"exponentWithoutDigits", With(Triangle(), "nodes.txt", "2\n0 1e 0\n1 4 0\n"), 1,
                P + "nodes.txt: node record 1: x coordinate: \"1e\" is not a number"},
        BadCase{"shortMembers", With(Triangle(), "members.txt", "2\n0 0 1 1000\n1 1 2 1000\n2 2"),
                1,
                P + "members.txt: member record 3: end 1 node: the file ends here, but 3 "
                    "records were announced"},
        BadCase{"memberNumberTooHigh", With(Triangle(), "members.txt", "0\n1 0 1 1\n"), 1,
                P + "members.txt: member record 1: member number: \"1\" is outside 0..0"},
        BadCase{"memberNumberNegative", With(Triangle(), "members.txt", "0\n-1 0 1 1\n"), 1,
                P + "members.txt: member record 1: member number: \"-1\" is outside 0..0"},
        BadCase{"nodeNumberTooHigh", With(Triangle(), "nodes.txt", "2\n0 0 0\n1 4 0\n3 2 3\n"), 1,
                P + "nodes.txt: node record 3: node number: \"3\" is outside 0..2"},
        BadCase{"endNodeAboveLastNode", With(Triangle(), "members.txt", "0\n0 0 3 1\n"), 1,
                P + "members.txt: member record 1: end 1 node: node 3 is outside the nodes "
                    "0..2 of nodes.txt"},
        BadCase{"endNodeBeyondTable", With(Triangle(), "members.txt", "0\n0 1000 1 1\n"), 1,
                P + "members.txt: member record 1: end 0 node: node 1000 is outside the nodes "
                    "0..2 of nodes.txt"},
        BadCase{"endNodeNegative", With(Triangle(), "members.txt", "0\n0 0 -2 1\n"), 1,
                P + "members.txt: member record 1: end 1 node: node -2 is outside the nodes "
                    "0..2 of nodes.txt"},
        BadCase{"unnamedMemberWithoutNodes",
                {{"members.txt", "1\n1 0 0 1\n1 0 0 1\n"},
                 {"nodes.txt", "-1\n"},
                 {"loads.txt", "-1"},
                 {"supports.txt", "-1"}},
                1,
                P + "members.txt: member 0: end 0 node: node 0 is outside the nodes 0..-1 of "
                    "nodes.txt"},
        BadCase{"loadNodeTooHigh", With(Triangle(), "loads.txt", "3 1 -10\n-1\n"), 1,
                P + "loads.txt: load record 1: node number: \"3\" is outside the nodes 0..2 of "
                    "nodes.txt"},
        BadCase{"supportNodeBeyondTable", With(Triangle(), "supports.txt", "0 0\n100 1\n-1\n"), 1,
                P + "supports.txt: support record 2: node number: \"100\" is outside the nodes "
                    "0..2 of nodes.txt"},
        BadCase{"loadDirection", With(Triangle(), "loads.txt", "2 2 -10\n-1\n"), 1,
                P + "loads.txt: load record 1: direction: \"2\" is not a direction (0 for x, "
                    "1 for y)"},
        BadCase{"supportDirection", With(Triangle(), "supports.txt", "0 -1\n-1\n"), 1,
                P + "supports.txt: support record 1: direction: \"-1\" is not a direction (0 "
                    "for x, 1 for y)"},
        BadCase{"loadToken", With(Triangle(), "loads.txt", "2 1 ten\n-1\n"), 1,
                P + "loads.txt: load record 1: load value: \"ten\" is not a number"},
        BadCase{"supportToken", With(Triangle(), "supports.txt", "0 0\nend\n"), 1,
                P + "supports.txt: support record 2: node number: \"end\" is not a whole "
                    "number"},
        BadCase{"loadCutShort", With(Triangle(), "loads.txt", "2 1"), 1,
                P + "loads.txt: load record 1: load value: the file ends inside the record"},
        // Warnings: the run goes on.
        BadCase{"loadsWithoutTerminator", With(Triangle(), "loads.txt", "2 1 -10\n"), 0,
                W + "loads.txt: the list ends without its terminating negative node number; "
                    "the 1 loads read are used"},
        BadCase{"supportsWithoutTerminator", With(Triangle(), "supports.txt", "0 0 0 1 1 1"), 0,
                W + "supports.txt: the list ends without its terminating negative node "
                    "number; the 3 supports read are used"},
        BadCase{"memberGivenTwice",
                With(Triangle(), "members.txt", "2\n0 0 1 1000\n1 1 2 1000\n1 2 0 1000\n"), 0,
                W + "members.txt: member 1 is given twice (records 2 and 3); the later record "
                    "is used"},
        BadCase{"memberSlotUnnamed",
                With(Triangle(), "members.txt", "2\n0 0 1 1000\n1 1 2 1000\n1 2 0 1000\n"), 0,
                W + "members.txt: no record gives member 2; it stays a bar of zero length at "
                    "node 0"},
        BadCase{"nodeGivenTwice", With(Triangle(), "nodes.txt", "2\n0 0 0\n1 4 0\n0 2 3\n"), 0,
                W + "nodes.txt: node 0 is given twice (records 1 and 3); the later record is "
                    "used"},
        BadCase{"membersLeftOver",
                With(Triangle(), "members.txt", Triangle()["members.txt"] + "3 0 2 1\n"), 0,
                W + "members.txt: tokens follow the last of the 3 announced records; is the "
                    "count right?"},
        BadCase{"negativeRigidity",
                With(Triangle(), "members.txt", "2\n0 0 1 1000\n1 1 2 -1e3\n2 2 0 1000\n"), 0,
                W + "members.txt: member record 2: axial rigidity: \"-1e3\" is negative, which no "
                    "real bar has; member 1 is analysed with it as given"},
        BadCase{"zeroRigidity",
                With(Triangle(), "members.txt", "2\n0 0 1 1000\n1 1 2 1000\n2 2 0 0.0\n"), 0,
                W + "members.txt: member record 3: axial rigidity: \"0.0\" is zero; member 2 "
                    "carries no force and stiffens nothing"},
        BadCase{"rigidityUnderflowsToZero",
                With(Triangle(), "members.txt", "2\n0 0 1 1000\n1 1 2 1000\n2 2 0 1e-400\n"), 0,
                W + "members.txt: member record 3: axial rigidity: \"1e-400\" is zero; member 2 "
                    "carries no force and stiffens nothing"},
        BadCase{"loadOnASupport", With(Triangle(), "loads.txt", "2 1 -10\n1 1 4.5\n-1\n"), 0,
                W + "loads.txt: load record 2: the load 4.5 on node 1 in y falls on a support "
                    "(supports.txt support record 3); the support takes it, and it is not drawn"},
        BadCase{"loadGivenTwice", With(Triangle(), "loads.txt", "2 1 -10\n2 0 3\n2 1 -4\n-1\n"), 0,
                W + "loads.txt: load record 3: the load -4 on node 2 in y replaces the load -10 "
                    "of load record 1 on the same node and direction"},
        BadCase{"tokenOverTheCap",
                With(Triangle(), "loads.txt", "2 1 " + std::string(1025, '0') + "\n-1\n"), 1,
                P + "loads.txt: load record 1: load value: \"" + std::string(40, '0') +
                    "...\" (a token of more than 1024 characters) is not a number"},
        BadCase{"loadsAfterTerminator", With(Triangle(), "loads.txt", "2 1 -10\n-1\n2 0 3\n"), 0,
                W + "loads.txt: tokens follow the terminating negative node number \"-1\" after "
                    "the 1 loads read; they are ignored"},
        BadCase{"supportsAfterTerminator",
                With(Triangle(), "supports.txt", "0 0\n0 1\n-2\n1 1\n-1\n"), 0,
                W + "supports.txt: tokens follow the terminating negative node number \"-2\" "
                    "after the 2 supports read; they are ignored"},
        BadCase{"nodesLeftOver", With(Triangle(), "nodes.txt", "2\n0 0 0\n1 4 0\n2 2 3\n3 9 9\n"),
                0,
                W + "nodes.txt: tokens follow the last of the 3 announced records; is the "
                    "count right?"}),
    [](const auto& info) { return info.param.name; });

// The twins of the warnings above: nothing here is probably a mistake.
TEST(Input, NearMissesGetNoWarning)
{
    // In order: rigidities that are tiny but not zero; a zero load on a support, with blank space
    // after the terminator; equal loads on three different degrees of freedom; a token of 2 + 1015
    // + 6 = 1023 characters, just under the cap, whose value is -1; a terminator without a newline
    // after it; and a number of 62 characters, longer than the 40 that a message shows of a bad
    // token.
    const Files quiet[] = {
        With(With(Triangle(), "members.txt", "2\n0 0 1 1e-300\n1 1 2 1e-300\n2 2 0 1e-300\n"),
             "loads.txt", "2 1 -1e-303\n-1\n"),
        With(Triangle(), "loads.txt", "2 1 -10\n1 1 0\n-1\n \n\t\n"),
        With(Triangle(), "loads.txt", "2 1 -10\n2 0 -10\n1 0 -10\n-1\n"),
        With(Triangle(), "loads.txt", "2 1 -1" + std::string(1015, '0') + "e-1015\n-1\n"),
        With(Triangle(), "supports.txt", "0 0\n0 1\n1 1\n-1"),
        With(Triangle(), "nodes.txt", "2\n0 0 0\n1 4 0\n2 2." + std::string(60, '0') + " 3\n")};
    for (const Files& files : quiet) {
        const Outcome o = RunTruss(files);
        EXPECT_EQ(o.err, "") << files.at("members.txt") << files.at("loads.txt");
        EXPECT_EQ(o.out, Closing);
    }
}

// A bad token of ten million characters gives a message of one short line, and is read no
// further than a number could reach.
TEST(Input, HugeTokenIsShownCut)
{
    std::string huge;
    huge.assign(10000000, 'x');
    const Outcome o = RunTruss(With(Triangle(), "loads.txt", huge));
    EXPECT_EQ(o.status, 1);
    // No exact length is given, since finding it would mean reading on past the cap of 1024
    // characters; the shorter token of the longToken case does get its count.
    EXPECT_EQ(o.err, "planetruss: loads.txt: load record 1: node number: \"" +
                         std::string(40, 'x') +
                         "...\" (a token of more than 1024 characters) is not a whole number\n");
}

TEST(Input, UnreadableFileIsAnError)
{
    // The file has to be left out, or mkdir would fail and the program would not be run. A folder
    // can be opened but not read, which is why the message differs from that of a missing file.
    const Outcome o = RunTruss(Without(Triangle(), "nodes.txt"), "mkdir nodes.txt");
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, "planetruss: nodes.txt: cannot be read: Is a directory\n");
    EXPECT_EQ(o.tensions, "");
    EXPECT_EQ(o.dxf, "");
}

TEST(Input, ArgumentsChangeNothing)
{
    const Outcome plain = RunTruss(Triangle());
    // The empty second argument stands for no shell step; the third holds an option and the name
    // of an input file, and neither may alter the tensions.
    const Outcome withArgs = RunTruss(Triangle(), "", "--help members.txt");
    EXPECT_EQ(plain.out, Closing);
    EXPECT_EQ(plain.err, "");
    EXPECT_EQ(withArgs.tensions, plain.tensions);
}

// A load case is read into the model of a first reading as its file would be read as
// loads.txt: the same loads and the same messages, naming the file. Support 0 y is given twice,
// so the records a load on a support names are not the order of the degrees of freedom.
struct CaseFile {
    const char* name;
    const char* text; // nullptr: no such file
    bool bad;         // the reading ends with an error
};

void PrintTo(const CaseFile& c, std::ostream* os) { *os << c.name; }

class LoadCase : public testing::TestWithParam<CaseFile> {};

// Support record 1 holds node 0 along y, record 2 node 0 along x, record 3 node 0 along y again
// and record 4 node 1 along y: the same three directions as in Triangle.
const Files Held = With(Triangle(), "supports.txt", "0 1\n0 0\n0 1\n1 1\n-1\n");

void Open(std::ifstream& in, int& openerrno, const std::string& path)
{
    // The same streams serve several readings in one process. Closing a stream that is not open
    // sets failbit, and a finished reading can leave its own state bits, so clear comes after
    // close. errno is zeroed so that a failed open records its own cause and not an older one.
    in.close();
    in.clear();
    errno = 0;
    in.open(path);
    openerrno = in.is_open() ? 0 : errno;
}

// The input stage run in this process on `files`, with `loads` as loads.txt's path.
void ReadFiles(const Files& files, const std::string& loads)
{
    // Writes the files it is given and removes none, so a name left out of the map may still be
    // there from an earlier call.
    for (const auto& [name, text] : files)
        std::ofstream(ScratchPath(name), std::ios::binary) << text;
    // ReadInput takes no arguments and works on these streams, so the four opens must come before
    // it.
    Open(mems, memsErrno, ScratchPath("members.txt"));
    Open(nods, nodsErrno, ScratchPath("nodes.txt"));
    // The path comes from the caller, which lets a load case's file take the place of loads.txt.
    Open(lds, ldsErrno, loads);
    Open(sup, supErrno, ScratchPath("supports.txt"));
    ReadInput();
}

std::string Renamed(std::string text, const std::string& name)
{
    // The search resumes after the inserted name, so a name that itself contained loads.txt would
    // not be replaced again and again. 9 is the length of loads.txt.
    for (size_t at = text.find("loads.txt"); at != std::string::npos;
         at = text.find("loads.txt", at + name.size()))
        text.replace(at, 9, name);
    return text;
}

// Each case is read in two ways: as loads.txt in a full reading, which gives the expected loads
// and messages, and through ReadLoadCase on top of a model already read. A case that ends with an
// error exits its process, so its expected text comes from the built program and its second
// reading runs in a child process.
TEST_P(LoadCase, IsReadAsItsFileAsLoadsTxt)
{
    const CaseFile& c = GetParam();
    const std::string file = ScratchPath("case.txt");
    // The scratch folder outlives a single test, so a file from an earlier case has to go, or the
    // missing case would find it.
    std::remove(file.c_str());
    if (c.text != nullptr)
        std::ofstream(file, std::ios::binary) << c.text;
    Files asLoads = Held;
    if (c.text != nullptr)
        asLoads["loads.txt"] = c.text;
    else
        asLoads.erase("loads.txt");
    if (c.bad) {
        // The error is planetruss's for the file as loads.txt, renamed; the first reading, of
        // the triangle's own loads, says nothing.
        const std::string error = Renamed(RunTruss(asLoads).err, "case.txt");
        // Makes sure that the program's first words are about the case's own file; an unrelated
        // failure would otherwise become the expected text.
        ASSERT_EQ(error.rfind("planetruss: case.txt: ", 0), 0u) << error;
        // In this style gtest starts the test program again for the child, which runs this test
        // from its beginning up to the statement below, instead of going on from a fork of the
        // present process.
        testing::GTEST_FLAG(death_test_style) = "threadsafe";
        // The match is on the whole of the child's standard error, so a message from the first
        // reading would fail it.
        EXPECT_EXIT(
            {
                ReadFiles(Held, ScratchPath("loads.txt"));
                Open(lds, ldsErrno, file);
                ReadLoadCase("case.txt");
            },
            testing::ExitedWithCode(1), testing::Eq(error));
        return;
    }
    testing::internal::CaptureStderr();
    ReadFiles(asLoads, file);
    const std::string said = Renamed(testing::internal::GetCapturedStderr(), "case.txt");
    // A copy of entries 0 to last_dof, needed because the readings below write to the same Load
    // array.
    const std::vector<double> loads(Load, Load + last_dof + 1);
    // A first reading with a load where the case has none.
    ReadFiles(With(Held, "loads.txt", "2 0 5\n2 1 -10\n-1\n"), ScratchPath("loads.txt"));
    Open(lds, ldsErrno, file);
    // Capturing starts after the first reading, so that what is compared below comes from
    // ReadLoadCase alone.
    testing::internal::CaptureStderr();
    ReadLoadCase("case.txt");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), said);
    // In the plain case node 2 has no load along x, so a 5 left over from the first reading would
    // show here in Load[4].
    EXPECT_EQ(std::vector<double>(Load, Load + last_dof + 1), loads);
}

// onSupports loads three held directions, gives node 2 along x twice, so that 7 replaces 1, and
// has a token after the terminator, which brings the messages on supports, repeats and leftovers
// into one case.
INSTANTIATE_TEST_SUITE_P(
    Input, LoadCase,
    testing::Values(CaseFile{"plain", "2 1 -10\n1 0 3\n-1\n", false},
                    CaseFile{"onSupports", "0 0 1\n1 1 3\n0 1 2\n2 0 1\n2 0 7\n-1\n3\n", false},
                    CaseFile{"withoutTerminator", "2 1 -10\n", false},
                    CaseFile{"badToken", "2 1 -10\n2 0 ten\n-1\n", true},
                    CaseFile{"cutShort", "2 1 -10\n2 1", true},
                    CaseFile{"nodeOutside", "3 1 -10\n-1\n", true},
                    CaseFile{"missing", nullptr, true}),
    [](const auto& info) { return info.param.name; });

} // namespace
