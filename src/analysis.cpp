#include "analysis.h"

#include "MatrixInvert.h"
#include "model.h"
#include "numbers.h"

#include <cmath>

namespace {

void MemberGeometry()
{
    Lsq = 0;
    for (thiscoord = 0; thiscoord <= 1; thiscoord++) {
        xDiff[thiscoord][Member] = x[thiscoord][End[1][Member]] - x[thiscoord][End[0][Member]];
        Lsq = Lsq + xDiff[thiscoord][Member] * xDiff[thiscoord][Member];
    }
    L[Member] = std::sqrt(Lsq);
}

// The element matrix in global axes is EA/L · c cᵀ (c the direction cosines) in the two
// same-end blocks and its negative in the two cross-end blocks; EA/L³ · xDiff xDiffᵀ is the
// same term without a division per cosine.
void AddMemberStiffness()
{
    for (thiscoord = 0; thiscoord <= 1; thiscoord++)
        for (thatcoord = 0; thatcoord <= 1; thatcoord++) {
            thisstiffness = EA[Member] / (L[Member] * L[Member] * L[Member]) *
                            xDiff[thiscoord][Member] * xDiff[thatcoord][Member];
            for (thisend = 0; thisend <= 1; thisend++)
                for (thatend = 0; thatend <= 1; thatend++) {
                    this_dof = 2 * End[thisend][Member] + thiscoord;
                    that_dof = 2 * End[thatend][Member] + thatcoord;
                    if (thisend == thatend)
                        K[this_dof][that_dof] = K[this_dof][that_dof] + thisstiffness;
                    else
                        K[this_dof][that_dof] = K[this_dof][that_dof] - thisstiffness;
                }
        }
}

} // namespace

void AssembleStiffness()
{
    for (Member = 0; Member <= LastMember; Member++) {
        MemberGeometry();
        AddMemberStiffness();
    }
}

void ApplyRestraints()
{
    for (this_dof = 0; this_dof <= last_dof; this_dof++) {
        if (Fixed[this_dof] != 1)
            continue;
        K[this_dof][this_dof] = 1;
        for (that_dof = 0; that_dof <= last_dof; that_dof++) {
            if (that_dof == this_dof)
                continue;
            K[that_dof][this_dof] = 0;
            K[this_dof][that_dof] = 0;
        }
    }
}

void SolveDisplacements()
{
    Invert(last_dof, K, Flex);
    DisplacementsOfLoad();
}

// The input stage leaves delta cleared, so clearing it again here changes no bit of the first
// solve and lets every later load start from the same zero.
void DisplacementsOfLoad()
{
    for (this_dof = 0; this_dof <= last_dof; this_dof++) {
        delta[this_dof] = 0;
        for (that_dof = 0; that_dof <= last_dof; that_dof++)
            delta[this_dof] = delta[this_dof] + Flex[this_dof][that_dof] * Load[that_dof];
    }
}

// EA/L times the elongation to first order: the displacement of end 1 relative to end 0,
// projected on xDiff/L.
void ComputeTension() { MemberTension = AxialForce(Member, delta); }

double AxialForce(int m, const double u[])
{
    const int a = End[0][m];
    const int b = End[1][m];
    return EA[m] / (L[m] * L[m]) *
           ((u[2 * b] - u[2 * a]) * xDiff[0][m] + (u[2 * b + 1] - u[2 * a + 1]) * xDiff[1][m]);
}

void WriteTensions()
{
    for (Member = 0; Member <= LastMember; Member++) {
        ComputeTension();
        char line[TensionLineRoom];
        const char* const end = TensionLine(line, Member, MemberTension);
        Tension.write(line, end - line);
    }
}

char* TensionLine(char* at, int m, double tension)
{
    char* end = IntegerText(at, m);
    *end++ = ' ';
    *end++ = ' ';
    end = NumberText(end, tension);
    *end++ = '\n';
    return end;
}
