// Files as the tests and the fuzz driver read them back; nothing here needs GoogleTest.
#pragma once

#include <cstddef>
#include <string>

// The whole of a file, or "" where there is none.
std::string Slurp(const std::string& path);

// Lines ended by a line break.
std::size_t LineCount(const std::string& text);

// Lines of a drawing of M members, N nodes and P load lines.
std::size_t DxfLineCount(std::size_t members, std::size_t nodes, std::size_t loadlines);
