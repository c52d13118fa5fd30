// The direct stiffness method: assembly, supports, displacements and member tensions.
#pragma once

// Projections and length of every member, and its stiffness terms added into K.
void AssembleStiffness();

// Every restrained degree of freedom becomes a unit row and column of K.
void ApplyRestraints();

// Flex = inverse of K, delta = Flex × Load.
void SolveDisplacements();

// delta = Flex × Load with Flex as SolveDisplacements left it: each displacement summed from
// zero over its row in increasing column order, so that a load vector placed in Load gets the
// displacements the solve stage would give it, to the bit.
void DisplacementsOfLoad();

// MemberTension of the current Member from the displacements of its ends.
void ComputeTension();

// The axial force of member m, positive in tension, under the displacements u (indexed by
// degree of freedom): the formula of ComputeTension, in its order of evaluation.
double AxialForce(int m, const double u[]);

// One line of "MemberTensions.txt" per member: its index, two spaces, its axial force.
void WriteTensions();

// The line of member m with force `tension`, written at `at`, which must have room for
// TensionLineRoom characters; returns the end of it, after the line end.
constexpr int TensionLineRoom = 16 + 2 + 32 + 1;
char* TensionLine(char* at, int m, double tension);
