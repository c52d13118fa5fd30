// The input files of planetruss-report, opened in the folder it was given.
#pragma once

#include <string>

// The path of a file in the folder.
std::string InFolder(const std::string& folder, const char* name);

// A folder that does not exist or is not a folder ends the run with status 1, named, before an
// input file is looked for in it.
void CheckFolder(const std::string& folder);

// Opens the four input streams on the folder's files; the two output streams stay closed, so
// nothing is ever written to MemberTensions.txt or structure.dxf.
void OpenInputs(const std::string& folder);

// More members or nodes than the model holds is bad input here: planetruss prints its count
// message and ends with status 0, but a report that is not written must not look like success.
// Set as the model's CountLimitSeen hook.
[[noreturn]] void CountLimitFailed(const char* message);

// What became of reading a file that the report compares but does not need.
enum class SmallFile { Read, Missing, NotRegular, TooLarge, Unreadable };

// The text of the file at `path` when it is a regular file of at most `limit` bytes. Its type
// is checked before a byte is read, and it is opened without waiting, so a FIFO or a device
// (a link to /dev/zero) is never read, and a huge file is never read beyond `limit`. errno
// tells why a file is Unreadable.
SmallFile ReadSmallFile(const std::string& path, size_t limit, std::string& text);
