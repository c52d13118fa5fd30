// Errors and warnings: one line each on standard error, under the program's name.
#pragma once

#include <string>

// The name that starts every message; each program defines it.
extern const char* const ProgramName;

// "NAME: what", then the run ends with the status: 1 for bad input or a file that cannot be
// written, or another the program gives its failures.
[[noreturn]] void Fail(const std::string& what, int status = 1);

// "NAME: what"; the run goes on.
void Notice(const std::string& what);

// "NAME: warning: what"; the run goes on.
void Warn(const std::string& what);

// The line on standard output; one that cannot be written there is an error (status 1).
void Say(const char* line);

// Where a program sets it, every warning's text is handed here as well.
extern void (*WarningSeen)(const std::string& what);

// Where a program sets it, a warning is printed only when this returns true for its text: a
// program that runs the checks again on other loads says each warning once.
extern bool (*WarningIsNew)(const std::string& what);

// Where a program sets it, a count above its limit is handed here, with its message line, in
// place of that line and the run's end with status 0; the counters hold the count read.
extern void (*CountLimitSeen)(const char* message);
