// The run sequence of planetruss: the stages in their fixed order, from the opened files to
// the closing line.
#pragma once

// Returns after the closing line; every other ending leaves the run with its own status.
void Run();
