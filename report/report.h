// The report on standard output: as text for a person, or as JSON for a script.
#pragma once

#include "results.h"

#include <ostream>
#include <string>

// What the report says about the picture it wrote.
struct PictureInfo {
    std::string file;     // the path written
    double magnification; // drawn deflection per displacement
    bool chosen;          // chosen by the program, not given with --magnify
};

struct Study;

// With a study, the JSON document holds its keys too; the text report's study sections
// follow it (WriteStudyText).
void WriteTextReport(std::ostream& out, const Results& r, const PictureInfo& picture);
void WriteJsonReport(std::ostream& out, const Results& r, const PictureInfo& picture,
                     const Study* study = nullptr);

// The sentence on MemberTensions.txt, and whether it tells the user to run planetruss again.
std::string TensionsSentence(const Results& r);
bool RunAgain(const Results& r);

// The nodes a mechanism moves: "3 (x, y), 4 (y)".
std::string MovingNodes(const Results& r);
