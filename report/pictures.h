// The run's pictures, drawn one after the other before the report is formatted, which lists
// their pages, and written after it: the report's own, the influence lines, each case's and
// combination's, each envelope's, each buckling mode's and the member design's. A picture that
// cannot be written ends the run with status 1, before the report is printed.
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

// One picture drawn: a document per page, for `file` and then NAME-2.svg, NAME-3.svg... beside
// it, and what standard error is to say of it.
struct Drawn {
    std::string file;
    std::vector<std::string> pages;
    std::string note;
};

std::vector<Drawn> DrawPictures(const Options& options, const Results& results,
                                const PictureInfo& picture, const Study& study,
                                const std::vector<CriticalLoad>& stability,
                                const DesignReport& design);

// The files of the picture drawn for `file`, its first page's, in order; `file` alone where
// none was.
std::vector<std::string> PageFiles(const std::vector<Drawn>& drawn, const std::string& file);

void WritePictures(const std::vector<Drawn>& drawn);
