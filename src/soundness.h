// Warnings on standard error for results that cannot be trusted. Each runs at its place in the
// analysis and reads the model as that stage leaves it.
#pragma once

#include "model.h"

#include <string>

// The mechanism of an unsound structure: Mechanism is 1 when K is singular, or nearly so, and
// Mode then holds the free motion, its largest component 1 (all zero otherwise).
extern int Mechanism;
extern double Mode[MaxDofs];
// Components of Mode below this are not motion: their degrees of freedom stay put, or move too
// little beside the largest to be named. Above it, the mode found is the null space's to well
// within it (soundness.cpp, FindMode).
constexpr double ModeRounding = 1e-3;

// 1 once a warning has said that the results cannot be trusted (a mechanism, a nearly singular
// structure, displacements that are not small, numbers that are not finite); 0 otherwise.
extern int Untrusted;

// The warning `what`, which says that the results cannot be trusted: Untrusted becomes 1.
void Distrust(const std::string& what);

// A member of zero length or beyond the range of double arithmetic; a free degree of freedom
// that nothing holds.
void CheckMembers();
void CheckFreeDofs();

// A mechanism, or a K so ill-conditioned that the printed digits cannot all be right, whatever
// the loads, the rounding of the input coordinates and rigidities counted; then the error of
// these results. Sets Mechanism and Mode.
void CheckStability();

// The condition number CheckStability estimated for K scaled node by node (infinite for a
// singular K): the solution's relative error stays within about this times the unit roundoff.
double ConditionEstimate();

// Displacements or turns of members too large for a linear analysis.
void CheckSmallDisplacements();

// Every tension and every drawn coordinate that will not be a finite number, named.
void CheckTensions();
void CheckDrawing();
