// What the report says: the model's results gathered after the analysis, with the reactions,
// the equilibrium check and the state of MemberTensions.txt worked out.
#pragma once

#include <string>
#include <vector>

struct NodeResult {
    int node;
    double x, y;   // coordinates
    double ux, uy; // displacements
    bool fixed[2]; // restrained in x, in y
};

struct MemberResult {
    int member;
    int end[2];
    double length, EA;
    double force;      // positive in tension, exactly as planetruss computes it
    double elongation; // force × length / EA
};

// A force on one degree of freedom: an applied load or a support reaction.
struct DofForce {
    int node;
    int direction; // 0 x, 1 y
    double force;
};

struct Equilibrium {
    double sum[2];      // loads plus reactions in x and in y
    double moment;      // of loads plus reactions about the origin, anticlockwise positive
    double largestload; // largest |load|
    double residual;    // largest |out-of-balance force| at a free degree of freedom
    int residualdof;    // where it is; -1 without free degrees of freedom
};

enum class TensionsFile { Matches, Missing, Differs };

struct Results {
    std::string folder; // as given on the command line
    std::vector<NodeResult> nodes;
    std::vector<MemberResult> members;
    std::vector<DofForce> loads;     // the non-zero loads
    std::vector<DofForce> held;      // the non-zero loads that fall on supports
    std::vector<DofForce> reactions; // one per restrained degree of freedom
    Equilibrium equilibrium{};
    std::vector<std::string> warnings;
    bool mechanism = false;
    std::vector<double> mode;    // per degree of freedom, for a mechanism
    std::vector<DofForce> moves; // what the mechanism moves; force: the motion in its mode
    TensionsFile tensions = TensionsFile::Missing;
    bool tensionsOlder = false; // MemberTensions.txt is older than an input file
    std::string tensionsUnread; // why MemberTensions.txt, Differs, was not compared; or empty
    bool finite = true;         // every displacement and force is a finite number
    bool untrusted = false;     // a warning, the stages' or the report's, says not to trust them
};

// Every warning the stages give, in order; set as the model's WarningSeen hook.
void CollectWarning(const std::string& what);

// The input stage sets a load on a support to zero right after it warns of it: called with
// every warning, this keeps that load, read from the model while the warning is made.
void KeepHeldLoad(const std::string& what);
// The loads kept since the last call, per degree of freedom (0 where none), and none kept.
std::vector<double> TakeHeldLoads();

// The results of the model as the analysis left it, for the inputs of `folder`, with `held`
// the loads that fall on supports, per degree of freedom (or empty for none): each goes
// straight into its support, so that support's reaction is what the members bring to it minus
// that load. Where the report's own equilibrium check contradicts a finite result (loads and
// reactions out of balance, or sums that are not finite), that is a warning too.
Results GatherResults(const std::string& folder, const std::vector<double>& held = {});

// "x" or "y".
const char* DirectionName(int direction);
