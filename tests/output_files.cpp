#include "output_files.h"

#include <algorithm>
#include <fstream>
#include <sstream>

std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::size_t LineCount(const std::string& text)
{
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// The opening and the closing take four lines each; a LINE record 14, a CIRCLE 12 and a TEXT
// 14: two lines and a number per member, two circles and a number per node.
std::size_t DxfLineCount(std::size_t members, std::size_t nodes, std::size_t loadlines)
{
    return 8 + 42 * members + 38 * nodes + 14 * loadlines;
}

std::map<std::string, std::string> SplitFuzzInput(const std::string& bytes)
{
    const char* const names[] = {"members.txt", "nodes.txt", "loads.txt", "supports.txt"};
    std::map<std::string, std::string> files;
    std::size_t start = 0;
    for (int f = 0; f < 4 && start <= bytes.size(); f++) {
        const std::size_t end =
            f < 3 ? std::min(bytes.find('\0', start), bytes.size()) : bytes.size();
        files[names[f]] = bytes.substr(start, end - start);
        start = end + 1;
    }
    return files;
}
