/*
 * Puts small trusses into the global model arrays and runs the analysis stages on them. A test
 * calls Build, then sets supports and loads, then calls Solve before it asks for tensions or the
 * residual. The arrays are shared by the whole program, so SetUp empties them before each test.
 */
#include "truss_fixture.h"

#include "analysis.h"
#include "drawing.h"
#include "harness.h"
#include "truss_models.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

void TrussTest::SetUp() { ClearModel(); }

void TrussTest::Build(const std::vector<Point>& nodes, const std::vector<Bar>& members)
{
    // These are last indices, not counts: three nodes give LastNode 2 and last_dof 5, and an empty
    // list gives -1 for both.
    LastNode = static_cast<int>(nodes.size()) - 1;
    last_dof = 2 * LastNode + 1;
    for (size_t n = 0; n < nodes.size(); n++) {
        x[0][n] = nodes[n].px;
        x[1][n] = nodes[n].py;
    }
    LastMember = static_cast<int>(members.size()) - 1;
    for (size_t m = 0; m < members.size(); m++) {
        End[0][m] = members[m].a;
        End[1][m] = members[m].b;
        EA[m] = members[m].EA;
    }
}

void TrussTest::Support(int node, int direction)
{
    Fixed[2 * node + direction] = 1;
    // Drops a load applied here earlier; an Apply made after Support puts one back.
    Load[2 * node + direction] = 0;
}

void TrussTest::Hold(int node)
{
    Support(node, 0);
    Support(node, 1);
}

void TrussTest::Apply(int node, int direction, double P) { Load[2 * node + direction] = P; }

void TrussTest::Solve()
{
    AssembleStiffness();
    ApplyRestraints();
    SolveDisplacements();
}

namespace {

// Runs one writing stage with its stream sent to a file of its own, and returns the file.
std::string Capture(std::ofstream& stream, const char* name, void (*stage)())
{
    const std::string path = ScratchPath(name);
    stream.close();
    // Closing a stream that has no file open sets failbit, so the state is reset before reuse.
    stream.clear();
    stream.open(path);
    stage();
    // Closing flushes the buffer, so Slurp reads the complete text.
    stream.close();
    return Slurp(path);
}

} // namespace

std::string TrussTest::Tensions()
{
    return Capture(Tension, "tensions-under-test.txt", WriteTensions);
}

std::vector<double> TrussTest::TensionValues()
{
    std::istringstream lines(Tensions());
    std::vector<double> forces;
    int index = 0;
    for (std::string force; lines >> index >> force;) {
        // Member numbers must run 0, 1, 2 without gaps, since the result is indexed by position.
        EXPECT_EQ(index, static_cast<int>(forces.size()));
        forces.push_back(std::stod(force));
    }
    return forces;
}

std::string TrussTest::DrawnFile()
{
    return Capture(Picy, "drawing-under-test.dxf", DrawStructure);
}

double RelativeResidual()
{
    double worst = 0;
    for (int r = 0; r <= last_dof; r++) {
        if (Fixed[r])
            continue;
        // Restrained rows are skipped above because their balance includes a reaction that Load
        // does not hold.
        double sum = -Load[r], size = std::fabs(Load[r]);
        for (int c = 0; c <= last_dof; c++) {
            sum += K[r][c] * delta[c];
            size += std::fabs(K[r][c] * delta[c]);
        }
        worst = std::fmax(worst, std::fabs(sum) / size);
    }
    return worst;
}
