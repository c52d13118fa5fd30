// The input files of planetruss-report, opened in the folder it was given.
#pragma once

#include <string>

// The path of a file in the folder.
std::string InFolder(const std::string& folder, const char* name);

// Opens the four input streams on the folder's files; the two output streams stay closed, so
// nothing is ever written to MemberTensions.txt or structure.dxf.
void OpenInputs(const std::string& folder);

// More members or nodes than the model holds is bad input here: planetruss prints its count
// message and ends with status 0, but a report that is not written must not look like success.
// Set as the model's CountLimitSeen hook.
[[noreturn]] void CountLimitFailed(const char* message);
