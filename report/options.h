// The command line of planetruss-report.
#pragma once

#include "numbers_for_people.h"
#include "study.h"

#include <string>

struct Options {
    std::string folder = "."; // where the four inputs are, and where the picture goes
    std::string picture;      // the picture's path, ".svg" included: DIR/report.svg by default
    std::string html;         // the HTML document's path, ".html" included; empty for none
    bool json = false;        // the report as one JSON document
    double magnify = -1;      // drawn deflection per displacement; below 0 when chosen
    NumberStyle style;        // --units and --digits
    StudyOptions study;       // load cases, combinations, influence lines, a train
};

// The options and the folder; --help and --version print and end the run with status 0, a
// bad command line ends it with a message and status 2. So does an --output or --html that
// would write onto an input, a case's file or a file of planetruss, or into a folder that does
// not exist, and an --html that would write onto a picture.
Options ParseOptions(int argc, char** argv);
