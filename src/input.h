// Reading of the four input files into the structure model.
#pragma once

// Reads members, nodes, loads and supports, clearing the working arrays between nodes and loads.
// A count above its limit prints its message and ends the run with status 0; defective input
// ends it with a message on standard error and status 1.
void ReadInput();

// The loads of a load case in place of loads.txt's, after ReadInput, with lds opened by the
// caller on the case's file: Load cleared, the loads read as from loads.txt, then every
// support takes the load on its degree of freedom. Every message is the one that reading the
// file as loads.txt gives, naming `name` in its place.
void ReadLoadCase(const char* name);
