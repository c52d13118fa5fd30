// Files as the tests and the fuzz driver read them back; nothing here needs GoogleTest.
#pragma once

#include <cstddef>
#include <map>
#include <string>

// The whole of a file, or "" where there is none.
std::string Slurp(const std::string& path);

// Lines ended by a line break.
std::size_t LineCount(const std::string& text);

// Lines of a drawing of M members, N nodes and P load lines.
std::size_t DxfLineCount(std::size_t members, std::size_t nodes, std::size_t loadlines);

// The input files that one fuzz input stands for: its bytes split at the first three NUL bytes
// into members.txt, nodes.txt, loads.txt and supports.txt, file name to contents; a part that is
// not there is a file that is missing.
std::map<std::string, std::string> SplitFuzzInput(const std::string& bytes);
