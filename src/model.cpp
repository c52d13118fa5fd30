#include "model.h"

#include <cassert>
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

int End[2][MaxMembers];
double EA[MaxMembers];
double xDiff[2][MaxMembers];
double L[MaxMembers];
double x[2][MaxNodes];
double Load[MaxDofs];
int Fixed[MaxDofs];
double delta[MaxDofs];
double K[MaxDofs][MaxDofs];
double Flex[MaxDofs][MaxDofs];

int Mechanism;
double Mode[MaxDofs];

// to_chars with a precision prints what printf does for that precision, "inf" and "nan" too.
char* NumberText(char* at, double value)
{
    const auto written = std::to_chars(at, at + NumberRoom, value, std::chars_format::general, 6);
    assert(written.ec == std::errc() && "a number beyond its room");
    return written.ptr;
}

char* IntegerText(char* at, int value)
{
    const auto written = std::to_chars(at, at + IntegerRoom, value);
    assert(written.ec == std::errc() && "an integer beyond its room");
    return written.ptr;
}

std::string NumberString(double value)
{
    char text[NumberRoom];
    return {text, NumberText(text, value)};
}
