// The report on standard output: as text for a person, or as JSON for a script.
#pragma once

#include "document.h"
#include "json.h"
#include "numbers_for_people.h"
#include "page.h"
#include "results.h"

#include <functional>
#include <string>
#include <vector>

// The governing forces of one member over a set of load cases.
struct EnvelopeForce {
    double tension;     // the largest tension, 0 or more (0: no case stretches the member)
    double compression; // the largest compression as a force of 0 or less
    std::string tensionBy, compressionBy; // the case or combination that governs each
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
    Page page; // the picture fits its text area
    // Every file of the picture once it is drawn, `file` first, then its further pages.
    std::vector<std::string> pages = {};
};

// The text report's lines, ending with the report's picture.
void WriteTextReport(Document& doc, const Results& r, const PictureInfo& picture,
                     const NumberStyle& style);
// The document's opening and the report's keys; the study's keys may follow, then Json::End.
void WriteJsonReport(Json& json, const Results& r, const PictureInfo& picture,
                     const NumberStyle& style);

// The sentence on MemberTensions.txt, and whether it tells the user to run planetruss again.
std::string TensionsSentence(const Results& r);
bool RunAgain(const Results& r);

// The nodes a mechanism moves: "3 (x, y), 4 (y)".
std::string MovingNodes(const Results& r);
