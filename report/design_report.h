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

#include <ostream>
#include <string>

struct Options;
struct Study;

struct DesignReport {
    bool asked = false; // --design was given
    design::DesignFile file;
    design::Truss truss;
    design::DesignResult result;
    std::string picture;         // design.svg's path
    std::vector<int> candidates; // with --size: the catalogue's sections, lightest first
    design::Sizing sizing;
};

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
