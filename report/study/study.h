// Many loads on one structure at once: load cases and their factored combinations, each
// solved with the flexibility matrix of the one inversion; their envelope; influence lines of
// a unit load along a path of nodes; and a train of axle loads moved along that path.
#pragma once

#include "document.h"
#include "influence_lines.h"
#include "json.h"
#include "numbers_for_people.h"
#include "results.h"
#include "study_options.h"

#include <functional>
#include <ostream>
#include <string>
#include <vector>

// A load case or a combination, with its results as planetruss would give them for its loads.
struct LoadCase {
    std::string name;
    std::string file;                                    // a case's loads file; empty otherwise
    std::string expression;                              // a combination's NAME=EXPR
    std::vector<std::pair<std::string, double>> factors; // a combination's cases and factors
    std::vector<double> load;                            // per degree of freedom, supports 0
    Results results;                                     // warnings: those of this load only
};

// The extremes of one quantity over the cases or combinations, and which of them governs.
struct Extreme {
    double value;
    std::string by;
};

struct MemberEnvelope {
    int member;
    Extreme max, min; // the most positive and the most negative force
};

struct ReactionEnvelope {
    int node, direction;
    Extreme max, min;
};

struct NodeEnvelope {
    int node;
    Extreme largest; // the largest displacement, the length of (ux, uy)
};

struct Envelope {
    bool overCombinations = false;
    std::vector<MemberEnvelope> members;
    std::vector<ReactionEnvelope> reactions;
    std::vector<NodeEnvelope> nodes;
};

// A member's largest or smallest force under the train, and where the train then stands.
struct TrainExtreme {
    double force;
    double position; // of the first axle, along the path
    bool forward;    // travelling from the path's first node towards its last
};

struct TrainMember {
    int member;
    TrainExtreme max, min;
};

struct Train {
    std::vector<Axle> axles;
    std::vector<TrainMember> members;
    int positions = 0; // how many positions were tried
};

struct Study {
    bool hasCases = false;
    std::vector<LoadCase> cases; // loads first
    std::vector<LoadCase> combinations;
    Envelope envelope;
    bool hasInfluence = false;
    Influence influence;
    bool hasTrain = false;
    Train train;
    std::vector<std::string> pictures; // the files written beside the report's picture
    bool untrusted = false;            // a case's or combination's results cannot be trusted
};

// Checks the path and the members asked for against the model (bad usage when they are not
// in it), and warns where two nodes that follow each other on the path share no member. Runs
// after the analysis and before the results are gathered, so that they hold the warnings.
void CheckPath(const StudyOptions& options);

// The cases and combinations, solved; the model is left with the last of them loaded. Their
// warnings go to standard error unless they are among those of `own`, the report's own
// results, already. Every case's loads are read first, so that a bad file ends the run before
// anything is solved; then the combinations are solved, which need nothing but those loads,
// then `combined` is called, then the cases are solved. `solved` is called with each case and
// combination once it is solved, where it then stays until `study` goes.
void SolveCases(Study& study, const StudyOptions& options, const std::string& folder,
                const Results& own, const std::function<void(const LoadCase&)>& solved,
                const std::function<void()>& combined);

// The influence lines along the path, and the train moved along it.
void SolveInfluence(Study& study, const StudyOptions& options);
void MoveTrain(Study& study, const StudyOptions& options);

// The envelope over the combinations, or the cases where there are none, and the train.
void BuildEnvelope(Study& study);

// The sections of the text report and the keys of the JSON document.
// The study's sections of the text report, ending with its pictures.
void WriteStudyText(Document& doc, const Study& study, const NumberStyle& style);
void WriteStudyJson(Json& json, const Study& study);
