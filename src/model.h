// The structure model: every array, counter, cursor and stream that the stages share.
#pragma once

#include <fstream>

// Highest index each table can hold.
constexpr int MaxLastMember = 199;
constexpr int MaxLastNode = 99;
constexpr int MaxLastDof = 199;

// Counters: highest index in use, not counts.
extern int LastMember;
extern int LastNode;
extern int last_dof;

// Cursors.
extern int tempint;
extern int Member;
extern int Node;
extern int Direction;
extern int thiscoord, thatcoord;
extern int thisend, thatend;
extern int this_dof, that_dof;

// Working scalars.
extern double Lsq;
extern double thisstiffness;
extern double MemberTension;
extern double textcircsize;

// Members, nodes and degrees of freedom (dof 2n + d is direction d of node n).
extern int End[2][200];
extern double EA[200];
extern double x[2][100];
extern double xDiff[2][200];
extern double L[200];
extern double Load[200];
extern int Fixed[200];
extern double delta[200];
extern double K[200][200];
extern double Flex[200][200];

// The six files, opened at start-up in this order; errno of an opening that failed.
extern std::ifstream mems, nods, lds, sup;
extern std::ofstream Picy, Tension;
extern int memsErrno, nodsErrno, ldsErrno, supErrno, PicyErrno, TensionErrno;

// Numbers as every file writes them: a double as "%g" (precision 6, "C" locale) prints it, at
// most 13 characters; an integer in plain decimal, at most 11. Each writes its text at `at`,
// which must have room for 32 and 16 characters, without the stream's locale-aware conversion,
// and returns the end of it.
char* NumberText(char* at, double value);
char* IntegerText(char* at, int value);
