// The member design in the report: the design file read against the truss, the self-weight
// case, the checks over the cases or combinations, and the section, the JSON key and the
// picture that say what they found.
#pragma once

#include "design.h"
#include "document.h"
#include "json.h"
#include "numbers_for_people.h"
#include "results.h"
#include "sizing.h"
#include "study.h"

#include <ostream>
#include <string>

struct Options;

// A moving loading checked (a combination with moving loads, or a moving case alone): where
// each of its moving loads stands at either end of each member's force range and of each
// node's uy range.
struct MovingStand {
    std::string name;
    std::vector<std::string> loads;                         // its moving loads, in order
    std::vector<bool> lane;                                 // per moving load: a lane, else a train
    std::vector<std::vector<Placement>> forceMax, forceMin; // per member, per moving load
    std::vector<std::vector<Placement>> uyMax, uyMin;       // per node, per moving load
};

struct DesignReport {
    bool asked = false;      // --design was given
    bool selfWeight = false; // --self-weight was given
    design::DesignFile file;
    design::Truss truss;
    design::DesignResult result;
    std::string picture;         // design.svg's path
    std::vector<int> candidates; // with --size: the catalogue's sections, lightest first
    design::Sizing sizing;
    std::vector<MovingStand> moving; // of the moving loadings among the checked and deflections
    std::vector<design::Loading> loadings; // every loading, with the forces of the sections' EA
};

// The self-weight per degree of freedom, on every node, of the sections the design gives; a
// member still to be sized weighs as the catalogue's lightest section.
std::vector<double> SelfWeightLoad(const DesignReport& report);

// The stand of the moving loading `name` among those checked, or null for one fixed in place.
const MovingStand* FindStand(const DesignReport& report, const std::string& name);

// Reads the design file of --design once the truss is analysed and its results gathered, and
// checks its deflection names and --design-over's against the cases and combinations: bad
// input ends the run with status 1 before anything is solved or written, a bad --design-over
// with status 2. With --self-weight, sets the case "self"'s load in options.study.
void ReadDesignFile(Options& options, const Results& results, DesignReport& report);

// The checks over the combinations, or the cases where there are none, or those of
// --design-over, once the study is solved; warns on standard error where a section's E·A is not
// members.txt's EA; names its picture, design.svg.
void CheckDesign(const Options& options, const Results& results, const Study& study,
                 DesignReport& report);

// The text section "Design", and the JSON key "design"; the JSON writer returns how many
// numbers it wrote as null.
void WriteDesignText(Document& doc, const DesignReport& report, const NumberStyle& style);
void WriteDesignJson(Json& json, const DesignReport& report);

// The picture: each member coloured by its utilisation on the undeflected truss, failing ones
// marked so that they stand out in greyscale too, the governing utilisations labelled, and a
// legend with the scale, the code and the loadings checked.
std::string DesignSvg(const DesignReport& report, const std::string& folder);
