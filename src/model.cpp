/*
 * Gives the shared model its storage: fixed-size globals that start at zero, where a LastMember of
 * 0 already means one member, not none.
 */
#include "model.h"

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
