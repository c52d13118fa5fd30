// Reading of the four input files into the structure model.
#pragma once

// Reads members, nodes, loads and supports, clearing the working arrays between nodes and loads.
// A count above its limit prints its message and ends the run with status 0; defective input
// ends it with a message on standard error and status 1.
void ReadInput();
