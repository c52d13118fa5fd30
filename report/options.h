// The command line of planetruss-report.
#pragma once

#include "study_options.h"

#include <string>

struct Options {
    std::string folder = ".";       // where the four inputs are, and where the picture goes
    std::string picture = "report"; // base name of the picture, without ".svg"
    bool json = false;              // the report as one JSON document
    double magnify = -1;            // drawn deflection per displacement; below 0 when chosen
    StudyOptions study;             // load cases, combinations, influence lines, a train
};

// The options and the folder; --help and --version print and end the run with status 0, a
// bad command line ends it with a message and status 2.
Options ParseOptions(int argc, char** argv);

// "NAME: what" and the usage on standard error, then the run ends with status 2.
[[noreturn]] void BadUsage(const std::string& what);
