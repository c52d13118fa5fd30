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

void WritePictures(const Options& options, const Results& results, const PictureInfo& picture,
                   const Study& study, const std::vector<CriticalLoad>& stability,
                   const DesignReport& design);
