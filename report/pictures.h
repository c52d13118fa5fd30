// The run's pictures, drawn and written one after the other once the report is formatted: the
// report's own, the influence lines, each case's and combination's, each envelope's, each
// buckling mode's and the member design's. A picture that cannot be written ends the run with
// status 1, before the report is printed.
#pragma once

#include "design_report.h"
#include "options.h"
#include "report.h"
#include "stability_report.h"
#include "study.h"

#include <string>
#include <vector>

// NAME.svg beside the report's picture, or STEM-NAME.svg beside the one --output named; bad
// usage where that is the report's own picture, or a file the report reads.
std::string PictureFile(const Options& options, const std::string& name);

// What a case's or combination's picture and critical load factor say it is.
std::string Caption(const LoadCase& c);

// A page of a picture as written: the picture's file, the page's own (influence-2.svg) and its
// document.
struct WrittenPage {
    std::string file, page, document;
};
using WrittenPictures = std::vector<WrittenPage>;

// Every picture the run draws, written; each page also kept in `kept` unless it is null, for a
// document that shows them all.
void WritePictures(const Options& options, const Results& results, const PictureInfo& picture,
                   const Study& study, const std::vector<CriticalLoad>& stability,
                   const DesignReport& design, WrittenPictures* kept = nullptr);
