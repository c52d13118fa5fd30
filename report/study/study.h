// Many loads on one structure at once: load cases and their factored combinations, each
// solved with the flexibility matrix of the one inversion; their envelope; influence lines of
// a unit load along a path of nodes; and trains and lanes moved along that path.
#pragma once

#include "document.h"
#include "influence_lines.h"
#include "json.h"
#include "numbers_for_people.h"
#include "results.h"
#include "study_options.h"

#include <ostream>
#include <string>
#include <vector>

// Where a moving load stands: a train's first axle along the path and its direction of travel,
// or the parts of the influence line a lane loads.
struct Placement {
    double position = 0;
    bool forward = true;
    bool positive = true; // a lane's: the positive parts of the line, or the negative
};

struct MovingExtreme {
    double value = 0;
    Placement at;
};

// The largest and smallest value of one effect under a moving load, and where it stands.
struct MovingRange {
    MovingExtreme max, min;
};

// The range of one effect in a combination with moving loads, and where each of them stands
// at either end (in the order of the combination's moving loads).
struct CombinedRange {
    double max = 0, min = 0;
    std::vector<Placement> maxAt, minAt;
};

// A load case or a combination, with its results as planetruss would give them for its loads.
struct LoadCase {
    std::string name;
    std::string file;                                    // a case's loads file; empty otherwise
    std::string expression;                              // a combination's NAME=EXPR
    std::vector<std::pair<std::string, double>> factors; // a combination's cases and factors
    std::vector<double> load;                            // per degree of freedom, supports 0
    std::vector<double> held;                            // the loads that fall on supports
    Results results;                                     // warnings: those of this load only
    // A combination with moving loads: results are those of its fixed cases alone, and each
    // effect's range adds each moving load's factor times its extreme of that sign.
    std::vector<std::pair<std::string, double>> movingFactors;
    std::vector<CombinedRange> members, reactions, ux, uy; // per member, support, node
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
    std::string name;              // "envelope" for the default one
    std::vector<std::string> over; // what it is over, by name
    bool named = false;            // given with --envelope
    bool overCombinations = false; // the default one, over the combinations
    std::vector<MemberEnvelope> members;
    std::vector<ReactionEnvelope> reactions;
    std::vector<NodeEnvelope> nodes;
};

// A train or a lane moved along the path: the range of every effect.
struct MovingCase {
    MovingOption option;
    std::vector<MovingRange> members;            // per member
    std::vector<MovingRange> reactions;          // per restrained direction
    std::vector<std::pair<int, int>> restrained; // its node and direction, in dof order
    std::vector<MovingRange> ux, uy;             // per node
    int positions = 0;                           // a train's positions tried
};

struct Study {
    bool hasCases = false;
    std::vector<LoadCase> cases; // loads first
    std::vector<LoadCase> combinations;
    std::vector<Envelope> envelopes; // the default one alone, or those of --envelope
    bool hasInfluence = false;
    Influence influence;
    std::vector<MovingCase> moving;
    std::vector<std::string> notes;    // the supports that must hold the truss down
    std::vector<std::string> pictures; // the files written beside the report's picture
    // Those pictures' files with their further pages (influence-2.svg), as the report lists them,
    // once they are drawn; empty for `pictures` alone.
    std::vector<std::string> pictureFiles;
    bool untrusted = false; // a case's or combination's results cannot be trusted
};

// Checks the path and the members asked for against the model (bad usage when they are not
// in it), and warns where two nodes that follow each other on the path share no member. Runs
// after the analysis and before the results are gathered, so that they hold the warnings.
void CheckPath(const StudyOptions& options);

// The study's stages, each on the values of those before it. The cases, loads.txt first, read
// by the input stage; a bad file ends the run before anything is solved.
std::vector<LoadCase> ReadCases(const StudyOptions& options, const std::string& folder,
                                const Results& own);

// The combinations' loads, summed from the cases'.
std::vector<LoadCase> CombineCases(const StudyOptions& options, const std::vector<LoadCase>& cases);

// The combinations' and the cases' results. Their warnings go to standard error once, and
// not where they are among the report's own.
void SolveCases(Study& study, const std::string& folder);

// The influence lines along the path, on the truss of the report's own results, and the
// trains and lanes moved along it.
Influence InfluenceLines(const StudyOptions& options, const Results& own);
std::vector<MovingCase> MoveLoads(const Influence& influence, const StudyOptions& options);

// The combinations' ranges under their moving loads, once both are known.
void CombineMoving(Study& study);

// The moving case named `name`, or null.
const MovingCase* FindMovingCase(const Study& study, const std::string& name);

// The envelopes of --envelope, or the default one: over the combinations when there are any,
// otherwise over the cases and the moving loads.
void BuildEnvelopes(Study& study, const StudyOptions& options);

// The results whose members, supports and nodes an envelope lists: the first combination's, or
// the first case's where there is none, whichever is solved first.
const Results& EnvelopeShape(const Study& study);

// A note for each support in y whose reaction is downward in any case, combination or moving
// load, with the value and what governs it, once every one of them is known.
void HoldDownNotes(Study& study);

// The sections of the text report and the keys of the JSON document.
// The study's sections of the text report, ending with its pictures.
void WriteStudyText(Document& doc, const Study& study, const NumberStyle& style);
void WriteStudyJson(Json& json, const Study& study);
