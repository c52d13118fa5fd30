// The options that ask for more than the loads of loads.txt: load cases, combinations of them,
// influence lines along a path of nodes and a train of axle loads moving along it.
#pragma once

#include <string>
#include <vector>

// --case NAME=FILE: a load case read from FILE, in loads.txt's format.
struct CaseOption {
    std::string name, file;
};

// One factored case of a combination, and where it stands in the expression, for messages.
struct Term {
    double factor;
    std::string name;
    size_t at, length;
};

// --combination NAME=EXPR: the factored sum of cases, in the order written.
struct CombinationOption {
    std::string name, expression;
    std::vector<Term> terms;
};

// An axle load of the train and its distance behind the first axle.
struct Axle {
    double load, offset;
};

// --train [NAME=]P1@0,P2@S2,... or --lane NAME=W: a load that moves along the path.
struct MovingOption {
    std::string name;
    bool lane = false;
    std::vector<Axle> axles;  // a train's
    double loadPerLength = 0; // a lane's, along the unit load
};

// --envelope NAME=A,B,...: the envelope over the named combinations, cases or moving cases.
struct EnvelopeOption {
    std::string name, text;
    std::vector<Term> over; // factor unused
};

struct StudyOptions {
    std::vector<CaseOption> cases;
    std::vector<CombinationOption> combinations;
    std::string path;                  // --influence as given
    std::vector<int> pathNodes;        // empty without --influence
    int direction = 1;                 // of the unit load: 0 x, 1 y
    double load = -1;                  // the unit load, signed
    bool directionGiven = false;       // --influence-direction
    std::vector<int> influenceMembers; // --influence-members; empty for the default choice
    std::vector<MovingOption> moving;  // trains and lanes, in the order given
    std::vector<EnvelopeOption> envelopes;
    bool selfWeight = false;      // --self-weight: the case "self"
    std::vector<double> selfLoad; // its load per degree of freedom, once the design is read
};

// The case that loads.txt always is, and the self-weight's.
extern const char* const LoadsCase;
extern const char* const SelfCase;

// Whether `option` is one of these.
bool IsStudyOption(const std::string& option);

// Takes one of these options with its value; a bad value ends the run as bad usage.
void StudyOption(StudyOptions& study, const std::string& option, const char* value);

// Once every option is read: the names a combination uses are cases, no name is given twice,
// and the options that need a path have one.
void CheckStudyOptions(const StudyOptions& study);

// Whether any case, combination, moving load or envelope is asked for: the report then has
// cases and an envelope.
bool HasCases(const StudyOptions& study);

// The moving load named `name`, or null.
const MovingOption* FindMoving(const StudyOptions& study, const std::string& name);
