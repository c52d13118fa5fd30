// The run sequence of planetruss: the stages in their fixed order, from the opened files to
// the closing line.
#pragma once

// The analysis of the model the input stage has read, from assembly to the displacements, and
// after each stage the checks of what it left: the warnings for results that cannot be
// trusted. planetruss-report runs the same sequence.
void Analyse();

// The checks of the displacements and what follows from them, which depend on the loads, in
// the order Analyse runs them after the displacements: planetruss-report runs them again for
// each load it solves with the same Flex.
void CheckResults();

// Returns after the closing line; every other ending leaves the run with its own status.
void Run();
