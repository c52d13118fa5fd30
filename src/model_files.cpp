// The six files of a run of planetruss, opened in the working folder at start-up.
#include "model.h"

#include <cerrno>

namespace {

template <class Stream> int Open(Stream& stream, const char* name)
{
    stream.open(name);
    return stream.is_open() ? 0 : errno;
}

} // namespace

// Objects of one file are constructed in the order they are defined: the four inputs, then
// both outputs, which are thereby created or emptied before anything else happens. The errno of
// a failed opening is taken at once, before another call can overwrite it.
std::ifstream mems;
int memsErrno = Open(mems, "members.txt");
std::ifstream nods;
int nodsErrno = Open(nods, "nodes.txt");
std::ifstream lds;
int ldsErrno = Open(lds, "loads.txt");
std::ifstream sup;
int supErrno = Open(sup, "supports.txt");
std::ofstream Picy;
int PicyErrno = Open(Picy, "structure.dxf");
std::ofstream Tension;
int TensionErrno = Open(Tension, "MemberTensions.txt");
