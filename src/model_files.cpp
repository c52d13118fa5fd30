// The six files of a run of planetruss, opened in the working folder at start-up.
#include "model.h"

#include <cerrno>

// Objects of one file are constructed in the order they are defined: the four inputs, then
// both outputs, which are thereby created or emptied before anything else happens. The errno of
// a failed opening is taken at once, before another call can overwrite it.
std::ifstream mems("members.txt");
int memsErrno = mems.is_open() ? 0 : errno;
std::ifstream nods("nodes.txt");
int nodsErrno = nods.is_open() ? 0 : errno;
std::ifstream lds("loads.txt");
int ldsErrno = lds.is_open() ? 0 : errno;
std::ifstream sup("supports.txt");
int supErrno = sup.is_open() ? 0 : errno;
std::ofstream Picy("structure.dxf");
int PicyErrno = Picy.is_open() ? 0 : errno;
std::ofstream Tension("MemberTensions.txt");
int TensionErrno = Tension.is_open() ? 0 : errno;
