// The report on standard output: as text for a person, or as JSON for a script.
#pragma once

#include "numbers_for_people.h"
#include "results.h"

#include <functional>
#include <ostream>
#include <string>
#include <vector>

// The governing forces of one member over a set of load cases.
struct EnvelopeForce {
    double tension;     // the largest tension, 0 or more (0: no case stretches the member)
    double compression; // the largest compression as a force of 0 or less
};

// What a picture shows and where it goes. The text and JSON reports say what it was.
struct PictureInfo {
    std::string file;     // the path written
    double magnification; // drawn deflection per displacement; 0 draws no deflected shape
    bool chosen;          // chosen by the program, not given with --magnify
    // Said in the title after the folder's name, e.g. "load case 2: wind"; empty for none.
    std::string caption;
    // Empty for the picture of one set of results. Otherwise one entry per member, by member
    // number, and the picture is an envelope: each member carries two labels, its governing
    // tension and compression, and is coloured and widened by the larger in magnitude; the
    // supports are drawn, but no loads, reactions or deflected shape (the results' own forces,
    // loads and displacements are not used).
    std::vector<EnvelopeForce> envelope;
};

void WriteTextReport(std::ostream& out, const Results& r, const PictureInfo& picture,
                     const NumberStyle& style);
struct Study;

// With a study, the JSON document holds its keys too; the text report's study sections
// follow the report (WriteStudyText). `more` writes keys after them and returns how many
// numbers it wrote as null.
void WriteJsonReport(std::ostream& out, const Results& r, const PictureInfo& picture,
                     const NumberStyle& style, const Study* study = nullptr,
                     const std::function<int(std::ostream&)>& more = nullptr);

// The sentence on MemberTensions.txt, and whether it tells the user to run planetruss again.
std::string TensionsSentence(const Results& r);
bool RunAgain(const Results& r);

// The nodes a mechanism moves: "3 (x, y), 4 (y)".
std::string MovingNodes(const Results& r);
