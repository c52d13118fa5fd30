// planetruss-report: what planetruss computes but does not write, for the truss in a folder:
// displacements, reactions, an equilibrium check, the warnings, a mechanism's motion and a
// picture of the forces. It reads the same input with the same stages and never writes
// planetruss's files or its inputs. Its exit status tells a script whether the results can be
// trusted: 3 when a warning says they cannot; and, with a member design, whether the truss
// holds: 4 when a member fails or a deflection exceeds its limit.
#include "design_report.h"
#include "input.h"
#include "inputs.h"
#include "messages.h"
#include "options.h"
#include "picture.h"
#include "report.h"
#include "results.h"
#include "run.h"
#include "sizing_report.h"
#include "study.h"

#include <cerrno>
#include <cstring>
#include <iostream>
#include <sstream>

const char* const ProgramName = "planetruss-report";

int main(int argc, char** argv)
{
    Options options = ParseOptions(argc, argv);
    WarningSeen = CollectWarning;
    CountLimitSeen = CountLimitFailed;
    CheckFolder(options.folder);
    OpenInputs(options.folder);
    ReadInput();
    Analyse();
    CheckPath(options.study);
    const Results results = GatherResults(options.folder);
    const bool chosen = options.magnify < 0;
    const PictureInfo picture{
        options.picture, chosen ? ChooseMagnification(results) : options.magnify, chosen, "", {}};
    DesignReport design;
    ReadDesignFile(options, results, design);
    Study study;
    Pictures pictures;
    RunStudy(options, results, picture, study, pictures);
    CheckDesign(options, results, study, design, pictures);
    // The report is formatted while the pictures are drawn and written, and goes out after them.
    pictures.Open();
    std::ostringstream report;
    if (options.json) {
        WriteJsonReport(report, results, picture, options.style, &study,
                        [&design](std::ostream& out) { return WriteDesignJson(out, design); });
    } else {
        WriteTextReport(report, results, picture, options.style);
        WriteStudyText(report, study, options.style);
        WriteSizingText(report, design, options.style);
        WriteDesignText(report, design, options.style);
    }
    pictures.Write();
    std::cout << report.str() << std::flush;
    if (!std::cout)
        Fail(std::string("standard output: cannot be written: ") + std::strerror(errno));
    if (results.untrusted || study.untrusted)
        return 3;
    return design.result.fails() ? 4 : 0;
}
