// The direct stiffness method: assembly, supports, displacements and member tensions.
#pragma once

// The whole analysis from the input read to the displacements, with the warnings for a
// structure whose results cannot be trusted.
void Analyse();

// Projections and length of every member, and its stiffness terms added into K.
void AssembleStiffness();

// Every restrained degree of freedom becomes a unit row and column of K.
void ApplyRestraints();

// Flex = inverse of K, delta = Flex × Load.
void SolveDisplacements();

// MemberTension of the current Member from the displacements of its ends.
void ComputeTension();

// One line of "MemberTensions.txt" per member: its index, two spaces, its axial force.
void WriteTensions();
