// The command line of planetruss-report.
#pragma once

#include "numbers_for_people.h"
#include "page.h"
#include "study.h"

#include <string>
#include <vector>

// A file the report reads or planetruss writes, which no output of the report may replace: the
// entry a path to it names and the file a link there leads to, and what it is, as a message
// says it.
struct ReadFile {
    std::string entry, target, what;
};

struct Options {
    std::string folder = "."; // where the four inputs are, and where the picture goes
    std::string picture;      // the picture's path, ".svg" included: DIR/report.svg by default
    std::string html;         // the HTML document's path, ".html" included; empty for none
    bool json = false;        // the report as one JSON document
    double magnify = -1;      // drawn deflection per displacement; below 0 when chosen
    NumberStyle style;        // --units and --digits
    bool stability = false;   // the critical load factor of each loading
    StudyOptions study;       // load cases, combinations, influence lines, a train
    Page page;                // the paper the pictures are printed on
    std::string design;       // --design: the design file as given; empty for no member design
    std::vector<std::string> designOver; // --design-over: the cases or combinations checked
    std::string size;            // --size: the catalogue the design file's groups are sized from
    std::string sized;           // --sized: the folder the sized members.txt and design.txt go to
    std::vector<ReadFile> reads; // the files no output may replace, found once
};

// The options and the folder; --help and --version print and end the run with status 0, a
// bad command line ends it with a message and status 2. So does an --output or --html that
// would write onto an input, a case's file or a file of planetruss, or into a folder that does
// not exist, and an --html that would write onto a picture.
Options ParseOptions(int argc, char** argv);

// The files no output may replace: the four inputs and planetruss's outputs in `folder`, and the
// files of `cases`, wherever they are.
std::vector<ReadFile> FilesRead(const std::string& folder, const std::vector<CaseOption>& cases);

// A picture at `picture` must not replace one of `reads`, however it is spelled, nor the file
// one links to; such a picture is bad usage, said as `what`.
void RefuseReadFile(const std::vector<ReadFile>& reads, const std::string& picture,
                    const std::string& what);
