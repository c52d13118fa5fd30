// Sizing in the report: the design file's and the catalogue's units, the catalogue read with
// the design file, the sizing solved again with src's stages for each round's EA, its section
// of the text report and its JSON key, and the sized members.txt and design.txt of --sized.
#pragma once

#include "design_report.h"
#include "numbers_for_people.h"

#include <ostream>
#include <string>
#include <vector>

struct Options;
struct Study;

// The file's numbers in the input's units (--units), where it declares its own; a declared
// unit without --units, or a unit not known, ends the run with status 2.
void ApplyUnits(const Options& options, design::DesignFile& file);

// With --size: reads the catalogue (from DIR when relative) into the design, and checks that
// --sized names a folder other than the input folder and would overwrite no input. A bad
// catalogue ends the run with status 1, bad usage with status 2; size records without --size,
// or --size without them, are bad usage too.
void ReadCatalogue(const Options& options, DesignReport& report);

// Sizes the design's groups, starting from `over` and `all` (the loadings checked, and every
// loading, of members.txt's EA), and leaves both as solved with the sized EA, which the
// report's truss then carries. Writes --sized's files.
void SizeDesign(const Options& options, const Results& results, const Study& study,
                DesignReport& report, std::vector<design::Loading>& over,
                std::vector<design::Loading>& all);

// --sized DIR: the sized members.txt and design.txt, each through a temporary name and a
// rename; written only once every other file of the run has been checked and written.
void WriteSizedFiles(const Options& options, const Results& results, const DesignReport& report);

void WriteSizingText(Document& doc, const DesignReport& report, const NumberStyle& style);
// The key "sizing", with a comma after it.
void WriteSizingJson(Json& json, const DesignReport& report);
