// Warnings on standard error for results that cannot be trusted. Each runs at its place in the
// analysis and reads the model as that stage leaves it.
#pragma once

// A member of zero length or beyond the range of double arithmetic; a free degree of freedom
// that nothing holds.
void CheckMembers();
void CheckFreeDofs();

// A mechanism, or a K so ill-conditioned that the printed digits cannot all be right, whatever
// the loads; where the condition alone cannot tell, the error of these results decides. Sets
// Mechanism and Mode.
void CheckStability();

// Every tension and every drawn coordinate that will not be a finite number, named.
void CheckTensions();
void CheckDrawing();
