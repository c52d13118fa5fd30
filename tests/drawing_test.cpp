// The drawing, record by record, for models set by hand.
#include "truss_fixture.h"

#include "harness.h"

#include <cmath>
#include <limits>

namespace {

using Drawing = TrussTest;

// The last line gets its newline too, because the drawn file is compared whole and ends with one
// after EOF.
std::string Join(const std::vector<std::string>& lines)
{
    std::string s;
    for (const std::string& line : lines)
        s += line + "\n";
    return s;
}

// Node 0 at (0, 0) unmoved, node 1 at (2, 4) moved by (0.001, -0.002), one member from node 0
// to node 1 and a load of -10 along y at node 1.
void WorkedExample(int member)
{
    LastNode = 1;
    // x takes the direction first and the node second, so x[1][1] below is the y of node 1.
    x[0][1] = 2;
    x[1][1] = 4;
    // delta and Load hold two entries a node, at 2 * node + direction: entry 2 is node 1 along x,
    // entry 3 node 1 along y.
    delta[2] = 0.001;
    delta[3] = -0.002;
    // This is the highest member number, not a count: with member 3, slots 0 to 2 are drawn as
    // well and are left as they stand.
    LastMember = member;
    End[0][member] = 0;
    End[1][member] = 1;
    Load[3] = -10;
}

TEST_F(Drawing, WorkedExampleIsTheWholeFile)
{
    // Node 1 is deflected to (2 + 0.001, 4 - 0.002) = (2.001, 3.998). The member's number stands a
    // quarter of the way from end 0 to end 1, at (0.5, 1), each node's number 0.05 right of and
    // above its node, and the load line runs from (2, 4) to y = 4 - 10 = -6.
    WorkedExample(0);
    // One record a line.
    // clang-format off
    const std::string expected = Join({
        "0", "SECTION", "2", "ENTITIES",
        "0", "LINE", "8", "Undeflected", "10", "0", "20", "0", "11", "2", "21", "4", "62", "0",
        "0", "LINE", "8", "Deflected", "10", "0", "20", "0", "11", "2.001", "21", "3.998", "62", "1",
        "0", "CIRCLE", "8", "Undeflected", "10", "0", "20", "0", "40", "0.025", "62", "0",
        "0", "CIRCLE", "8", "Deflected", "10", "0", "20", "0", "40", "0.025", "62", "1",
        "0", "CIRCLE", "8", "Undeflected", "10", "2", "20", "4", "40", "0.025", "62", "0",
        "0", "CIRCLE", "8", "Deflected", "10", "2.001", "20", "3.998", "40", "0.025", "62", "1",
        "0", "TEXT", "8", "Information", "10", "0.5", "20", "1", "40", "0.05", "62", "0", "1", "0",
        "0", "TEXT", "8", "Information", "10", "0.05", "20", "0.05", "40", "0.05", "62", "0", "1", "0",
        "0", "TEXT", "8", "Information", "10", "2.05", "20", "4.05", "40", "0.05", "62", "0", "1", "1",
        "0", "LINE", "8", "Information", "10", "2", "20", "4", "11", "2", "21", "-6", "62", "1",
        "0", "ENDSEC", "0", "EOF"});
    // clang-format on
    EXPECT_EQ(DrawnFile(), expected);
    EXPECT_EQ(textcircsize, 0.05);
}

TEST_F(Drawing, WorkedExampleMemberThreeIsNumberedThree)
{
    WorkedExample(3);
    const std::vector<Record> r = DxfRecords(DrawnFile());
    const std::vector<Record> deflected = Select(r, "LINE", "Deflected");
    const std::vector<Record> numbers = Select(r, "TEXT", "Information");
    ASSERT_EQ(deflected.size(), 4u);
    // Four member numbers come first, then two node numbers, so index 3 is the last member's.
    ASSERT_EQ(numbers.size(), 4u + 2u);
    EXPECT_EQ(deflected[3].Value(11), "2.001");
    EXPECT_EQ(deflected[3].Value(21), "3.998");
    EXPECT_EQ(numbers[3].Value(10), "0.5");
    EXPECT_EQ(numbers[3].Value(20), "1");
    EXPECT_EQ(numbers[3].Value(1), "3");
}

TEST_F(Drawing, EmptyModelIsTheFraming)
{
    EXPECT_EQ(DrawnFile(), "0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nEOF\n");
}

// Loads: every value that does not compare equal to zero draws, by node, x before y.
TEST_F(Drawing, LoadLinesFollowNodeThenDirection)
{
    Build({{0, 0}, {1, 1}, {2, 0}, {3, 3}}, {{0, 1, 1}, {1, 2, 1}});
    // Node 3 along y: negative zero compares equal to zero, so this entry adds no line.
    Load[7] = -0.0;
    Load[5] = 2.5;  // node 2 along y
    Load[4] = -1.5; // node 2 along x
    // The smallest positive double and the NaN below both compare unequal to zero, so each of them
    // counts among the four lines.
    Load[0] = std::numeric_limits<double>::denorm_min();
    Load[3] = std::numeric_limits<double>::quiet_NaN();
    const std::string text = DrawnFile();
    EXPECT_EQ(Lines(text).size(), DxfLineCount(2, 4, 4));
    const std::vector<Record> loads = Select(DxfRecords(text), "LINE", "Information");
    ASSERT_EQ(loads.size(), 4u);
    EXPECT_EQ(loads[0].Value(11), "4.94066e-324");
    EXPECT_EQ(loads[1].Value(10), "1");
    // NaN equals nothing, itself included, so the printed coordinate is parsed and tested with
    // isnan.
    EXPECT_TRUE(std::isnan(loads[1].Number(21)));
    EXPECT_EQ(loads[2].Value(11), "0.5"); // 2 - 1.5 along x
    EXPECT_EQ(loads[2].Value(21), "0");
    EXPECT_EQ(loads[3].Value(11), "2");
    EXPECT_EQ(loads[3].Value(21), "2.5");
    for (const Record& load : loads)
        EXPECT_EQ(load.Value(62), "1");
}

TEST_F(Drawing, SwappedEndsSwapTheLineAndMoveTheNumber)
{
    Build({{0, 0}, {4, 8}}, {{1, 0, 1}});
    const std::vector<Record> r = DxfRecords(DrawnFile());
    const Record line = Select(r, "LINE", "Undeflected").at(0);
    const Record number = Select(r, "TEXT", "Information").at(0);
    // End 0 is now node 1, so the line starts at (4, 8) and ends at (0, 0), and the number stands
    // at (4 - 4/4, 8 - 8/4) = (3, 6).
    EXPECT_EQ(line.Value(10), "4");
    EXPECT_EQ(line.Value(21), "0");
    EXPECT_EQ(number.Value(1), "0");
    EXPECT_EQ(number.Value(10), "3");
    EXPECT_EQ(number.Value(20), "6");
}

// Every record has its layer and colour, and none of the groups the file leaves out.
TEST_F(Drawing, RecordsCarryTheirLayerAndColour)
{
    Build({{0, 0}, {1, 0}, {0, 1}}, {{0, 1, 1}, {1, 2, 1}, {2, 0, 1}});
    Load[5] = 3;
    const std::vector<Record> r = DxfRecords(DrawnFile());
    struct Kind {
        const char *type, *layer, *colour;
        size_t count;
    };
    // Three members and three nodes give three records of each member line and circle kind and 3 +
    // 3 = 6 texts; the single load gives the last line.
    const Kind kinds[] = {{"LINE", "Undeflected", "0", 3},   {"LINE", "Deflected", "1", 3},
                          {"CIRCLE", "Undeflected", "0", 3}, {"CIRCLE", "Deflected", "1", 3},
                          {"TEXT", "Information", "0", 6},   {"LINE", "Information", "1", 1}};
    size_t counted = 0;
    for (const Kind& k : kinds) {
        const std::vector<Record> chosen = Select(r, k.type, k.layer);
        EXPECT_EQ(chosen.size(), k.count) << k.type << " on " << k.layer;
        for (const Record& c : chosen)
            EXPECT_EQ(c.Value(62), k.colour) << k.type << " on " << k.layer;
        counted += chosen.size();
    }
    // The kinds do not overlap, so equal totals, 19 here, prove that no record has some other type
    // or layer.
    EXPECT_EQ(counted, r.size());
    for (const Record& rec : r) {
        // The text itself, group 1, closes a TEXT record, after its colour; the other records end
        // with the colour.
        EXPECT_EQ(rec.groups.back().first, rec.type == "TEXT" ? 1 : 62);
        for (const auto& [code, value] : rec.groups)
            EXPECT_TRUE(code != 5 && code != 30 && code != 31 && code != 100) << code;
    }
}

} // namespace
