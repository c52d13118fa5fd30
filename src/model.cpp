#include "model.h"

#include <cerrno>
#include <charconv>

int LastMember;
int LastNode;
int last_dof;

int tempint;
int Member;
int Node;
int Direction;
int thiscoord, thatcoord;
int thisend, thatend;
int this_dof, that_dof;

double Lsq;
double thisstiffness;
double MemberTension;
double textcircsize;

int End[2][200];
double EA[200];
double x[2][100];
double xDiff[2][200];
double L[200];
double Load[200];
int Fixed[200];
double delta[200];
double K[200][200];
double Flex[200][200];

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

// to_chars with a precision prints what printf does for that precision, "inf" and "nan" too.
char* NumberText(char* at, double value)
{
    return std::to_chars(at, at + 32, value, std::chars_format::general, 6).ptr;
}

char* IntegerText(char* at, int value) { return std::to_chars(at, at + 16, value).ptr; }
