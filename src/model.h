// The structure model: every array, counter, cursor and stream that the stages share.
#pragma once

#include "sizes.h"

#include <fstream>

// Counters: highest index in use, not counts; below 0 for an empty list.
extern int LastMember; // last member, 0..MaxLastMember
extern int LastNode;   // last node, 0..MaxLastNode
extern int last_dof;   // last degree of freedom, 2 × LastNode + 1

// Cursors, set by a caller before it calls a routine that handles one item.
extern int tempint;              // record counter of the member and node reading loops
extern int Member;               // current member
extern int Node;                 // current node
extern int Direction;            // current direction, 0 x or 1 y
extern int thiscoord, thatcoord; // row and column direction of a stiffness term
extern int thisend, thatend;     // row and column end (0 or 1) of the current member
extern int this_dof, that_dof;   // row and column of K and Flex

// Working scalars.
extern double Lsq;           // squared length of the current member
extern double thisstiffness; // the stiffness term being added into K
extern double MemberTension; // axial force of the current member, positive in tension
extern double textcircsize;  // text height and node-circle diameter of the drawing

// Members, 0..LastMember.
extern int End[2][MaxMembers];      // End[e][m]: node at end e of member m
extern double EA[MaxMembers];       // axial rigidity, in force units
extern double xDiff[2][MaxMembers]; // xDiff[d][m]: projection on axis d, end 1 minus end 0
extern double L[MaxMembers];        // length

// Nodes, 0..LastNode.
extern double x[2][MaxNodes]; // x[d][n]: coordinate d of node n

// Degrees of freedom, 0..last_dof.
extern double Load[MaxDofs];          // applied force along the axis; 0 where restrained
extern int Fixed[MaxDofs];            // 1 where restrained, 0 where free
extern double delta[MaxDofs];         // displacement along the axis
extern double K[MaxDofs][MaxDofs];    // stiffness, with a unit row and column per support
extern double Flex[MaxDofs][MaxDofs]; // flexibility, the inverse of K

// The six files and the errno of each opening that failed (0 where it opened). A program
// defines them: planetruss opens its six at start-up (model_files.cpp), a program that must
// not touch the user's files leaves them closed or opens its own.
extern std::ifstream mems, nods, lds, sup;
extern std::ofstream Picy, Tension;
extern int memsErrno, nodsErrno, ldsErrno, supErrno, PicyErrno, TensionErrno;
