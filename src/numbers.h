// Numbers as every file writes them: a double as "%g" (precision 6, "C" locale) prints it, at
// most 13 characters; an integer in plain decimal, at most 11.
#pragma once

#include <string>

// Each writes its text at `at`, which must have room for NumberRoom and IntegerRoom
// characters, without the stream's locale-aware conversion, and returns the end of it.
constexpr int NumberRoom = 32;
constexpr int IntegerRoom = 16;
char* NumberText(char* at, double value);
char* IntegerText(char* at, int value);

// The same number as a string, for the messages.
std::string NumberString(double value);
