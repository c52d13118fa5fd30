#include "inputs.h"

#include "messages.h"
#include "model.h"

#include <cerrno>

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

} // namespace

void OpenInputs(const std::string& folder)
{
    Open(mems, memsErrno, folder, "members.txt");
    Open(nods, nodsErrno, folder, "nodes.txt");
    Open(lds, ldsErrno, folder, "loads.txt");
    Open(sup, supErrno, folder, "supports.txt");
}

void CountLimitFailed(const char* message)
{
    if (std::string(message) == "Too many members\n")
        Fail("members.txt: Too many members: the last member index " + std::to_string(LastMember) +
             " is above " + std::to_string(MaxLastMember));
    Fail("nodes.txt: Too many Nodes: the last node index " + std::to_string(LastNode) +
         " is above " + std::to_string(MaxLastNode));
}
