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
    Load[2 * node + direction] = 0;
}

void TrussTest::Apply(int node, int direction, double P) { Load[2 * node + direction] = P; }

void TrussTest::Solve()
{
    AssembleStiffness();
    ApplyRestraints();
    SolveDisplacements();
}

std::string TrussTest::Tensions()
{
    const char* path = "tensions-under-test.txt";
    Tension.close();
    Tension.clear();
    Tension.open(path);
    WriteTensions();
    Tension.close();
    return Slurp(path);
}

std::string TrussTest::DrawnFile()
{
    const char* path = "drawing-under-test.dxf";
    Picy.close();
    Picy.clear();
    Picy.open(path);
    DrawStructure();
    return Slurp(path);
}

double RelativeResidual()
{
    double worst = 0;
    for (int r = 0; r <= last_dof; r++) {
        if (Fixed[r])
            continue;
        double sum = -Load[r], size = std::fabs(Load[r]);
        for (int c = 0; c <= last_dof; c++) {
            sum += K[r][c] * delta[c];
            size += std::fabs(K[r][c] * delta[c]);
        }
        worst = std::fmax(worst, std::fabs(sum) / size);
    }
    return worst;
}
