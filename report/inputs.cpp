#include "inputs.h"

#include "messages.h"
#include "model.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>

// The six streams of the model: the four inputs opened by OpenInputs, both outputs never.
std::ifstream mems, nods, lds, sup;
std::ofstream Picy, Tension;
int memsErrno, nodsErrno, ldsErrno, supErrno, PicyErrno, TensionErrno;

std::string InFolder(const std::string& folder, const char* name)
{
    if (folder == ".")
        return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

namespace {

void Open(std::ifstream& in, int& openerrno, const std::string& folder, const char* name)
{
    errno = 0;
    in.open(InFolder(folder, name));
    openerrno = in.is_open() ? 0 : errno;
}

// The first token of the file when it is a whole number above `last`; 0 otherwise, when the
// input stage reads it and reports what is wrong.
long CountAbove(const std::string& folder, const char* name, int last)
{
    std::ifstream in(InFolder(folder, name));
    std::string token;
    if (!(in >> token))
        return 0;
    char* end = nullptr;
    const long value = std::strtol(token.c_str(), &end, 10);
    return *end == '\0' && value > last && value <= INT32_MAX ? value : 0;
}

} // namespace

void OpenInputs(const std::string& folder)
{
    Open(mems, memsErrno, folder, "members.txt");
    Open(nods, nodsErrno, folder, "nodes.txt");
    Open(lds, ldsErrno, folder, "loads.txt");
    Open(sup, supErrno, folder, "supports.txt");
}

void CheckCountLimits(const std::string& folder)
{
    if (const long last = CountAbove(folder, "members.txt", MaxLastMember); last != 0)
        Fail("members.txt: Too many members: the last member index " + std::to_string(last) +
             " is above " + std::to_string(MaxLastMember));
    if (const long last = CountAbove(folder, "nodes.txt", MaxLastNode); last != 0)
        Fail("nodes.txt: Too many Nodes: the last node index " + std::to_string(last) +
             " is above " + std::to_string(MaxLastNode));
}
