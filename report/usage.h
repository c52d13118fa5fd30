// The command line's usage, and the end of a run that was given a bad one.
#pragma once

#include <string>

// The usage lines, each ending in a line end.
extern const char* const Usage;

// "NAME: what" and the usage on standard error, then the run ends with status 2.
[[noreturn]] void BadUsage(const std::string& what);
