// Prints a hash of every bit of the solution of a set of trusses, so that two builds of the
// solver can be compared: the largest truss, random strips up to 100 nodes, and a mechanism,
// whose solution is infinities and NaN.
#include "analysis.h"
#include "model.h"
#include "truss_models.h"

#include <cinttypes>
#include <cstdio>

namespace {

void Solve(const char* name, int size)
{
    AssembleStiffness();
    ApplyRestraints();
    SolveDisplacements();
    std::printf("%s %d %016" PRIx64 "\n", name, size, SolutionBits());
}

} // namespace

int main()
{
    BuildPrattModel();
    Solve("pratt", 100);
    for (int columns = 2; columns <= 50; columns += 4) {
        BuildRandomStrip(columns, 7 * columns);
        Solve("strip", columns);
    }
    BuildRandomStrip(3, 1);
    Fixed[0] = 0; // free to slide: the strip is a mechanism
    Load[0] = 0;
    Solve("mechanism", 3);
}
